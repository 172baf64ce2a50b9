#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/resources.h"

namespace hj {

// Where Resample reads a picture's rows: straight-alpha RGBA, 4 bytes a pixel,
// a whole row of the picture (its `width` pixels) from column 0.
//
// Within one Resample call, Row is asked for rows in strictly rising order,
// each at most once, and only rows of the part being resampled (rows the
// output window does not reach may be skipped, at either end). The pointer
// need stay valid only until the next call of Row or the end of Resample, so
// a decoder can hand out one row buffer, filled row by row.
//
// A reader whose rows are all at hand says so with AnyOrder(): its Row then
// gives any row at any time, from several threads at once, each pointer
// valid for the whole call; a large window is then made in bands of rows on
// a few worker threads (where the build has threads).
class RowReader {
 public:
  virtual ~RowReader() = default;
  virtual const std::uint8_t* Row(int y) = 0;
  virtual bool AnyOrder() const { return false; }
};

// A picture whose pixels are all in memory, `width` pixels a row.
class PictureRows final : public RowReader {
 public:
  PictureRows(const std::vector<std::uint8_t>& rgba, int width) : rgba_(rgba), width_(width) {}
  const std::uint8_t* Row(int y) override { return &rgba_[static_cast<std::size_t>(y) * width_ * 4]; }
  bool AnyOrder() const override { return true; }

 private:
  const std::vector<std::uint8_t>& rgba_;
  int width_;
};

// A picture's rows as its file gives them, one at a time, in rising order.
class FileRows final : public RowReader {
 public:
  explicit FileRows(PixelRows& rows) : rows_(rows) {}
  const std::uint8_t* Row(int y) override { return rows_.Row(y); }

 private:
  PixelRows& rows_;
};

// Resamples `part` (within the picture) to dw x dh, box filter shrinking and
// linear growing, in premultiplied space so transparent pixels do not darken
// the edges. Only the part is read: the pieces of a framed picture do not
// bleed into each other.
//
// Only `window` (within dw x dh) is made, the pixels it has in the whole: a
// panel stretched far past the screen's edges costs what shows. Rows go
// straight to `to` as ARGB8888, `pitch` bytes apart (a texture's own pixels):
// no copy of the window's size is made on the way. Each band of a window made
// in bands has its own ring of rows: the bytes are those of one pass.
// True when every pixel made is opaque (alpha 255), seen as they are written.
bool Resample(RowReader& rows, const SDL_Rect& part, int dw, int dh, const SDL_Rect& window, std::uint8_t* to,
              int pitch);

// The same made in `bands` bands of rows (at most one a row), at once on the
// worker threads where the build has them, else one after another; each band
// has its own ring of rows, so the bytes are those of one pass. A reader
// without AnyOrder() is read in one pass whatever the count. Resample picks
// the count itself; this is for comparing counts.
bool ResampleInBands(RowReader& rows, const SDL_Rect& part, int dw, int dh, const SDL_Rect& window, std::uint8_t* to,
                     int pitch, int bands);

// One resampling (Resample's arguments) of several made together; `opaque`
// is what Resample returned.
struct ResampleJob {
  RowReader* rows = nullptr;
  SDL_Rect part{}, window{};
  int dw = 0, dh = 0;
  std::uint8_t* to = nullptr;
  int pitch = 0;
  bool opaque = false;
};
// Makes every job, several at once on the worker threads where the build has
// them (the largest first; a large one from memory still in bands), each
// job's bytes those Resample gives it. The jobs' readers and pixels must be
// distinct.
void ResampleAll(std::vector<ResampleJob>& jobs);

// Resamplings handed over one by one, each made on the worker threads as soon
// as it is given (where the build has them; else at once), while the caller
// gets the next ready; Wait returns when all are made. Each job and what it
// reads and writes must stay as they are until then.
class ResampleQueue {
 public:
  ResampleQueue();
  ~ResampleQueue();  // waits for the jobs still being made
  ResampleQueue(const ResampleQueue&) = delete;
  ResampleQueue& operator=(const ResampleQueue&) = delete;
  void Add(ResampleJob& job);
  // The `count` oldest jobs not yet waited for made, their `opaque` set;
  // throws what the first of them that failed threw, after all are done.
  void WaitOldest(std::size_t count);
  // Every job given so far made, as above.
  void Wait() { WaitOldest(entries_.size() - joined_); }

 private:
  struct Entry;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::size_t joined_ = 0;
};

// The output pixels [first, last) of a resampling from src to dst whose
// taps read any of the source pixels [c0, c1); an empty range when none.
std::pair<int, int> Reading(int src, int dst, int c0, int c1);

}  // namespace hj
