#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace hj {

// A picture's rows decoded from its file one at a time, from the top, so a
// copy at another size is made without the whole picture decoded at once.
class PixelRows {
 public:
  virtual ~PixelRows() = default;
  // Row y: width × 4 bytes (R, G, B, A), valid until the next call. Rows are
  // asked for in rising order; those passed over are decoded and dropped.
  // Past a fault in the file the rows are blank (Finish then says so).
  virtual const std::uint8_t* Row(int y) = 0;
  // Decodes what is left of the file: true when every row decoded.
  virtual bool Finish() = 0;
};

// A picture's size and its RGBA8 pixels, row by row from the top, 4 bytes a
// pixel (R, G, B, A). The pixels are either held for good (a blank or
// written texture, what a decoder gives), or decoded from a file: those are
// let go when nobody reads them and decoded again when asked, so a screen
// full of pictures does not hold every one at full size.
class ImageData {
 public:
  using Pixels = std::vector<std::uint8_t>;
  using DecodeAgain = std::function<std::shared_ptr<const Pixels>()>;
  using OpenRows = std::function<std::unique_ptr<PixelRows>()>;

  ImageData() = default;
  // Held pixels: width × height × 4 bytes.
  ImageData(int width, int height, Pixels rgba);
  // Pixels decoded from a file: these first ones, and `again` when they
  // have been let go (it gives nothing if the file no longer decodes to
  // the same size). `rows`, where given, reads the file row by row;
  // `letGo`, where given, stops keeping the decoded pixels for reuse.
  ImageData(int width, int height, std::shared_ptr<const Pixels> first, DecodeAgain again, OpenRows rows = {},
            std::function<void()> letGo = {});

  int width = 0;
  int height = 0;
  // Every pixel is known to be opaque before any is decoded (its file's
  // header has no alpha and no transparent colour); false when not known.
  bool knownOpaque = false;
  // For a texture's written copy: the copy it was made from and the
  // rectangle of pixels that differ from that one, so a device can redraw
  // only what changed.
  std::weak_ptr<const ImageData> madeFrom;
  int changedX = 0, changedY = 0, changedWidth = 0, changedHeight = 0;
  // The pixels, width × height × 4 bytes; nothing when they cannot be had.
  std::shared_ptr<const Pixels> pixels() const;
  // The pixels if someone holds them now, without decoding.
  std::shared_ptr<const Pixels> heldPixels() const { return held_ ? held_ : shared_.lock(); }
  // The rows straight from the file, for a reader that needs each row once
  // (a copy at another size): nothing when the pixels are held now (read
  // those), or the file cannot be read so (then pixels() decodes it whole).
  std::unique_ptr<PixelRows> rows() const;
  // A device has made the copy it draws: pixels decoded from the file are
  // no longer kept for reuse (they go once nobody reads them, and are
  // decoded again when asked). Nothing for held pixels.
  void LetGoOfPixels() const {
    if (letGo_) letGo_();
  }
  // Held pixels to write into; nothing for pixels decoded from a file.
  Pixels* writable() { return held_.get(); }
  std::size_t byteSize() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }

 private:
  std::shared_ptr<Pixels> held_;
  mutable std::weak_ptr<const Pixels> shared_;
  DecodeAgain again_;
  OpenRows rows_;
  std::function<void()> letGo_;
};

// A picture for drawing. Writable: SetPixel changes a private copy of the
// pixels, Apply makes the change visible to the device.
class Texture {
 public:
  Texture(std::string path, std::shared_ptr<const ImageData> data);
  // A blank writable texture, filled with one colour.
  Texture(int width, int height, Color fill);

  const std::string& path() const { return path_; }
  int width() const { return data_ ? data_->width : 0; }
  int height() const { return data_ ? data_->height : 0; }
  // False for a pixel outside the texture: nothing is written.
  bool SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  // Every pixel at once (RGBA8, rows from the top), the given rectangle
  // counted as changed (the whole picture when none is given); false when
  // the size does not match.
  bool SetPixels(const ImageData::Pixels& rgba, int changedX = 0, int changedY = 0, int changedWidth = -1,
                 int changedHeight = -1);
  // The pixels as written so far, Apply or not; valid until the next write.
  std::shared_ptr<const ImageData::Pixels> CurrentPixels() const;
  void Apply();
  // What the device draws: the pixels as of the last Apply.
  const std::shared_ptr<const ImageData>& data() const { return data_; }
  std::uint64_t version() const { return version_; }

 private:
  std::string path_;
  std::shared_ptr<const ImageData> data_;
  std::shared_ptr<ImageData> pending_;
  // Pixels written since the last Apply: x0, y0, x1, y1 (x1 <= x0 when none).
  int dirty_[4] = {0, 0, 0, 0};
  // Pixels read through GetPixel, held so reading many does not decode many times.
  mutable std::shared_ptr<const ImageData::Pixels> read_;
  std::uint64_t version_ = 1;
};

// A picture for an image element or a world sprite.
class Sprite {
 public:
  explicit Sprite(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}
  const std::string& path() const { return texture_->path(); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }

 private:
  std::shared_ptr<Texture> texture_;
};

// Reads a clip's samples from its start, a piece at a time: a long recording
// (the music) is decoded as it plays instead of being held decoded.
class SampleReader {
 public:
  virtual ~SampleReader() = default;
  // Up to `frames` frames into out (frames × channels samples); fewer at the
  // end, 0 after it.
  virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
  // Back to the start; false if the recording cannot be read again.
  virtual bool Rewind() = 0;
};
using SampleSource = std::function<std::unique_ptr<SampleReader>()>;

// Sound: interleaved signed 16-bit samples, held decoded, or decoded as they
// are read (then samples() decodes them all the first time it is asked).
class AudioClip {
 public:
  AudioClip(std::string path, int sampleRate, int channels, std::vector<std::int16_t> samples)
      : path_(std::move(path)), sampleRate_(sampleRate), channels_(channels),
        count_(samples.size()),
        samples_(std::make_shared<const std::vector<std::int16_t>>(std::move(samples))) {}
  // A clip of `frames` frames whose samples the source reads when asked.
  AudioClip(std::string path, int sampleRate, int channels, std::size_t frames, SampleSource source)
      : path_(std::move(path)), sampleRate_(sampleRate), channels_(channels),
        count_(frames * static_cast<std::size_t>(channels > 0 ? channels : 0)), source_(std::move(source)) {}
  // The same samples (shared, not copied) under another path.
  AudioClip(std::string path, const AudioClip& same)
      : path_(std::move(path)), sampleRate_(same.sampleRate_), channels_(same.channels_), count_(same.count_),
        samples_(same.samples_), source_(same.source_) {}
  const std::string& path() const { return path_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Frames × channels, known without decoding.
  std::size_t sampleCount() const { return count_; }
  bool decodesAsRead() const { return static_cast<bool>(source_); }
  // A reader from the start: of the source, or of the held samples.
  std::unique_ptr<SampleReader> OpenReader() const;
  const std::vector<std::int16_t>& samples() const;
  // Length in seconds.
  float length() const {
    return channels_ > 0 && sampleRate_ > 0
               ? static_cast<float>(count_ / static_cast<std::size_t>(channels_)) / static_cast<float>(sampleRate_)
               : 0.0f;
  }

 private:
  std::string path_;
  int sampleRate_;
  int channels_;
  std::size_t count_;
  mutable std::shared_ptr<const std::vector<std::int16_t>> samples_;
  SampleSource source_;
};

using TexturePtr = std::shared_ptr<Texture>;
using SpritePtr = std::shared_ptr<Sprite>;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// The packaged resource store. A path is a folder ending in "/" and a name,
// without extension; letter case is ignored. A path that names nothing of the
// kind, or that would leave the store, gives nothing.
namespace Store {
SpritePtr LoadSprite(const std::string& path);
TexturePtr LoadTexture(const std::string& path);
AudioClipPtr LoadAudioClip(const std::string& path);
}  // namespace Store

}  // namespace hj
