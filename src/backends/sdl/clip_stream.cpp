/*
 * Turns 16-bit clips into a device's sample format, either whole into one buffer or bit by bit as
 * a mixer asks for bytes. Both ways choose among three paths: a clip already in the format is
 * passed on as it is, SoundResampler takes the rates and channels it handles, and an SDL audio
 * stream does the rest. Converted output is cut to the length ConvertedSize gives, except in a
 * looping stream. The streaming side makes its choice once, in the constructor, and Read tells the
 * paths apart by which converter was made.
 */
#include "backends/sdl/clip_stream.h"

#include "backends/sdl/sound_resampler.h"

#include <algorithm>
#include <cstring>

namespace hj {

namespace {
bool Unconverted(const AudioClip& clip, SoundFormat to) {
  return clip.channels() == to.channels && clip.sampleRate() == to.rate && to.format == AUDIO_S16SYS;
}

// The limit of 255 channels keeps NewStream's cast to Uint8 exact, and the tests for zero protect
// the divisions in ConvertedSize.
bool Valid(const AudioClip& clip) {
  return clip.sampleCount() > 0 && clip.channels() > 0 && clip.channels() <= 255 && clip.sampleRate() > 0;
}

// Our own filter where it takes the rates and channels (it does for every
// clip of the store, at the rates devices run at); SDL's converter otherwise.
bool OwnFilter(const AudioClip& clip, SoundFormat to) {
  return to.format == AUDIO_S16SYS && SoundResampler::Handles(clip.sampleRate(), clip.channels(), to.rate, to.channels);
}

SDL_AudioStream* NewStream(const AudioClip& clip, SoundFormat to) {
  return SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.sampleRate(), to.format,
                            static_cast<Uint8>(to.channels), to.rate);
}

// Counts samples of all channels, so a piece always ends on a whole frame.
std::size_t PieceSamples(const AudioClip& clip) { return kConvertPieceFrames * static_cast<std::size_t>(clip.channels()); }

// SDL's converter keeps the last few hundred frames back even when flushed:
// pieces of silence after the clip bring them out, and what comes out past
// the clip's converted length is cut.
constexpr int kMaxTailPieces = 4;
}  // namespace

// Length in bytes, rounded down to whole frames before the frame size is applied. 1000 stereo
// frames from 22050 to 48000 Hz give 2176.87, so 2176 frames, or 8704 bytes at 4 bytes a frame.
std::size_t ConvertedSize(const AudioClip& clip, SoundFormat to) {
  if (!Valid(clip)) return 0;
  const double frames = static_cast<double>(clip.sampleCount() / static_cast<std::size_t>(clip.channels()));
  return static_cast<std::size_t>(frames * to.rate / clip.sampleRate()) * static_cast<std::size_t>(to.frameBytes());
}

// An empty result counts as failure, even for a valid clip so short that it converts to less than
// one frame. After a failed put, out may still hold what was converted before it.
bool ConvertClip(const AudioClip& clip, SoundFormat to, std::vector<Uint8>& out) {
  out.clear();
  if (!Valid(clip)) return false;
  const auto& s = clip.samples();
  const auto* in = reinterpret_cast<const Uint8*>(s.data());
  if (Unconverted(clip, to)) {
    out.assign(in, in + s.size() * sizeof(std::int16_t));
    return true;
  }
  if (OwnFilter(clip, to)) {
    SoundResampler resampler(clip.sampleRate(), clip.channels(), to.rate, to.channels);
    if (!resampler.ok()) return false;
    const std::size_t frameBytes = static_cast<std::size_t>(to.frameBytes());
    const std::size_t frames = ConvertedSize(clip, to) / frameBytes;
    const std::size_t channels = static_cast<std::size_t>(clip.channels());
    out.resize(frames * frameBytes);
    std::size_t at = 0;
    // Hands over the clip in whole frames and moves `at` along; near the end it gives fewer than
    // wanted, then 0.
    resampler.Produce(reinterpret_cast<std::int16_t*>(out.data()), frames, [&](std::int16_t* to, std::size_t want) {
      const std::size_t n = std::min(want, (s.size() - at) / channels);
      std::copy_n(s.data() + at, n * channels, to);
      at += n * channels;
      return n;
    });
    return !out.empty();
  }
  // Piece by piece into a buffer of the converted size: converting in place
  // needs room for many times the clip (SDL asks up to 16 times).
  std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(NewStream(clip, to), SDL_FreeAudioStream);
  if (!stream) return false;
  out.reserve(ConvertedSize(clip, to) + 64 * static_cast<std::size_t>(to.frameBytes()));
  auto drain = [&] {
    for (int ready = SDL_AudioStreamAvailable(stream.get()); ready > 0; ready = SDL_AudioStreamAvailable(stream.get())) {
      const std::size_t at = out.size();
      out.resize(at + static_cast<std::size_t>(ready));
      const int got = SDL_AudioStreamGet(stream.get(), out.data() + at, ready);
      // Trims the room made for `ready` bytes to what really came; an error counts as 0 and ends
      // the loop.
      out.resize(at + static_cast<std::size_t>(std::max(got, 0)));
      if (got <= 0) return;
    }
  };
  const std::size_t piece = PieceSamples(clip);
  for (std::size_t at = 0; at < s.size(); at += piece) {
    const std::size_t n = std::min(piece, s.size() - at);
    if (SDL_AudioStreamPut(stream.get(), s.data() + at, static_cast<int>(n * sizeof(std::int16_t))) != 0) return false;
    drain();
  }
  const std::size_t length = ConvertedSize(clip, to);
  const std::vector<std::int16_t> silence(piece, 0);
  for (int i = 0; i < kMaxTailPieces && out.size() < length; ++i) {
    if (SDL_AudioStreamPut(stream.get(), silence.data(), static_cast<int>(piece * sizeof(std::int16_t))) != 0) return false;
    drain();
  }
  // Only cuts: a result that is still short after the tail pieces is not padded.
  out.resize(std::min(out.size(), length));
  out.shrink_to_fit();
  return !out.empty();
}

ClipStream::ClipStream(std::shared_ptr<const AudioClip> clip, SoundFormat to, bool loop)
    : clip_(std::move(clip)), to_(to), loop_(loop) {
  // Each early return leaves ok_ unset, which Read answers with silence and the end of the stream.
  if (!clip_ || !Valid(*clip_)) return;
  reader_ = clip_->OpenReader();
  if (!reader_) return;
  if (OwnFilter(*clip_, to_) && !Unconverted(*clip_, to_)) {
    resampler_ = std::make_unique<SoundResampler>(clip_->sampleRate(), clip_->channels(), to_.rate, to_.channels);
    if (!resampler_->ok()) return;
    length_ = ConvertedSize(*clip_, to_);
    // Read never asks for more than kAheadFrames at once, so its resizes of ahead_ stay within
    // this room and do not allocate while sound plays.
    ahead_.reserve(kAheadFrames * static_cast<std::size_t>(to_.frameBytes()));
  } else if (!Unconverted(*clip_, to_)) {
    stream_.reset(NewStream(*clip_, to_));
    if (!stream_) return;
    length_ = ConvertedSize(*clip_, to_);
    piece_.assign(PieceSamples(*clip_), 0);
  }
  ok_ = true;
}

ClipStream::~ClipStream() = default;

// May return fewer frames than asked, as at the clip's end, so callers go by the count. Once 0 is
// returned, it stays 0.
std::size_t ClipStream::ReadClip(std::int16_t* out, std::size_t frames) {
  if (clipEnded_) return 0;
  std::size_t n = reader_->Read(out, frames);
  // On through the start: the converter carries the clip's end into it.
  if (n == 0 && loop_ && reader_->Rewind()) n = reader_->Read(out, frames);
  if (n == 0) clipEnded_ = true;
  return n;
}

// Feeds the converter one piece. False means that the tail is used up or SDL refused the data, and
// Read ends the stream on either.
bool ClipStream::PutNext() {
  const std::size_t n = ReadClip(piece_.data(), kConvertPieceFrames);
  if (n == 0) {
    // The clip's last frames, behind pieces of silence (as ConvertClip).
    if (tailPieces_ >= kMaxTailPieces) return false;
    ++tailPieces_;
    std::fill(piece_.begin(), piece_.end(), 0);
    return SDL_AudioStreamPut(stream_.get(), piece_.data(), static_cast<int>(piece_.size() * sizeof(std::int16_t))) == 0;
  }
  // Only the frames just read are put; behind them piece_ may still hold samples of an earlier
  // piece.
  const std::size_t samples = n * static_cast<std::size_t>(clip_->channels());
  return SDL_AudioStreamPut(stream_.get(), piece_.data(), static_cast<int>(samples * sizeof(std::int16_t))) == 0;
}

// Fills all of `len` whatever happens: what the clip does not supply becomes silence at the end.
void ClipStream::Read(Uint8* out, std::size_t len) {
  std::size_t done = 0;
  const std::size_t frame = static_cast<std::size_t>(to_.frameBytes());
  if (!ok_) {
    ended_ = true;
  } else if (resampler_) {
    // Whole frames only: with 4-byte frames, a request for 1026 bytes takes 1024 and leaves 2 to
    // the silence.
    std::size_t want = len / frame * frame;
    // given_ never passes length_, because each step is capped by what is left, so this unsigned
    // difference cannot wrap.
    if (!loop_) want = std::min(want, length_ - given_);
    while (done < want) {
      if (aheadAt_ == ahead_.size()) {
        // Converted a few buffers ahead, at once: the filter's table and
        // the decoder are in the caches for all of it, not once a buffer.
        std::size_t frames = kAheadFrames;
        // given_ is raised only after the loop, so this call's `done` is taken off too. With 8704
        // bytes in all, 8192 given and none done, 128 frames of 4 bytes remain. The cap on `want`
        // leaves at least one frame here, so the loop moves on.
        if (!loop_) frames = std::min(frames, (length_ - given_ - done) / frame);
        ahead_.resize(frames * frame);
        resampler_->Produce(reinterpret_cast<std::int16_t*>(ahead_.data()), frames,
                            [this](std::int16_t* to, std::size_t n) { return ReadClip(to, n); });
        aheadAt_ = 0;
      }
      // What is not used stays in ahead_ for the next call.
      const std::size_t n = std::min(want - done, ahead_.size() - aheadAt_);
      std::memcpy(out + done, ahead_.data() + aheadAt_, n);
      aheadAt_ += n;
      done += n;
    }
    given_ += done;
    if (!loop_ && given_ >= length_) ended_ = true;
  } else if (!stream_) {
    // The clip is in the device's format already: read straight into the mix.
    while (len - done >= frame) {
      const std::size_t n = ReadClip(reinterpret_cast<std::int16_t*>(out + done), (len - done) / frame);
      if (n == 0) {
        ended_ = true;
        break;
      }
      done += n * frame;
    }
  } else {
    while (len - done >= frame) {
      // Checked before each get, so a call that takes exactly the last bytes does not set ended_;
      // the next one does.
      if (!loop_ && given_ >= length_) {
        ended_ = true;
        break;
      }
      const int ready = SDL_AudioStreamAvailable(stream_.get());
      if (ready > 0) {
        std::size_t want = std::min(static_cast<std::size_t>(ready), (len - done) / frame * frame);
        if (!loop_) want = std::min(want, length_ - given_);
        const int got = SDL_AudioStreamGet(stream_.get(), out + done, static_cast<int>(want));
        // Leaves the rest of this call silent without marking the stream as ended.
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
        given_ += static_cast<std::size_t>(got);
      } else if (!PutNext()) {
        ended_ = true;
        break;
      }
    }
  }
  // Silence is 0 in signed formats; unsigned 8-bit samples rest at 0x80, the middle of their
  // range.
  if (done < len) std::memset(out + done, SDL_AUDIO_ISSIGNED(to_.format) ? 0 : 0x80, len - done);
}

}  // namespace hj
