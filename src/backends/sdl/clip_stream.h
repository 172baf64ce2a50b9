#pragma once
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/resources.h"

namespace hj {

class SoundResampler;

// The sound device's sample format: what clips are converted to.
struct SoundFormat {
  int rate = 44100;
  Uint16 format = AUDIO_S16SYS;
  int channels = 2;
  int frameBytes() const { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }
};

// Where SDL converts (rates our own filter does not take), it goes a fixed
// number of the clip's frames at a time, whole or as it plays: SDL's
// resampler gives the same samples only for the same pieces.
constexpr std::size_t kConvertPieceFrames = 4096;

// The whole clip in the device's format; false when SDL cannot convert it.
bool ConvertClip(const AudioClip& clip, SoundFormat to, std::vector<Uint8>& out);

// About how many bytes the clip takes in the device's format.
std::size_t ConvertedSize(const AudioClip& clip, SoundFormat to);

// A clip converted as it plays, a piece at a time, so a long one (the
// music) needs neither a converted copy nor the time to make one before it
// starts. It gives what ConvertClip gives; a loop goes on through the clip's
// start without the silence that ends a whole conversion, so the seam is as
// smooth as the clip itself. Read runs on the sound thread; the clip (and
// so its samples, or the recording they are decoded from as they are read)
// is held for as long as the stream lives.
class ClipStream {
 public:
  ClipStream(std::shared_ptr<const AudioClip> clip, SoundFormat to, bool loop);
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;
  bool ok() const { return ok_; }
  // The next len bytes; silence once a clip that does not loop has ended.
  void Read(Uint8* out, std::size_t len);
  bool ended() const { return ended_; }

 private:
  // Puts the next piece of the clip into the converter; false at the end
  // of a clip that does not loop.
  bool PutNext();
  // The clip's next frames, through its start again when it loops; 0 at its end.
  std::size_t ReadClip(std::int16_t* out, std::size_t frames);

  std::shared_ptr<const AudioClip> clip_;
  SoundFormat to_;
  bool loop_;
  bool ok_ = false;
  bool ended_ = false, clipEnded_ = false;
  int tailPieces_ = 0;
  std::size_t length_ = 0, given_ = 0;  // converted bytes of the clip, and given so far
  std::unique_ptr<SampleReader> reader_;
  std::vector<std::int16_t> piece_;  // the clip's frames on their way into the converter
  // Output frames converted at a time (8 KiB at 16-bit stereo).
  static constexpr std::size_t kAheadFrames = 2048;
  std::unique_ptr<SoundResampler> resampler_;  // or SDL's converter, for what it does not take
  std::vector<Uint8> ahead_;                    // what it converted, and how much of that was given
  std::size_t aheadAt_ = 0;
  std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream_{nullptr, SDL_FreeAudioStream};
};

}  // namespace hj
