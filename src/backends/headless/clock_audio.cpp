/*
 * Keeps channels in a table indexed by handle and works out what is playing from the caller's
 * time, so nothing has to tick.
 */
#include "backends/headless/clock_audio.h"

#include <algorithm>

namespace hj {

int ClockAudio::Open() {
  // Takes the lowest closed slot first; slots are never erased, so open handles stay valid.
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (!channels_[i].open) {
      channels_[i] = Channel{};
      channels_[i].open = true;
      return static_cast<int>(i);
    }
  channels_.push_back(Channel{});
  channels_.back().open = true;
  return static_cast<int>(channels_.size() - 1);
}

void ClockAudio::Close(int c) {
  if (Valid(c)) channels_[c] = Channel{};
}

void ClockAudio::Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float volume, double now) {
  if (!Valid(c)) return;
  auto& ch = channels_[c];
  ch.volume = std::clamp(volume, 0.0f, 1.0f);
  ch.clip = clip;
  ch.loop = loop;
  ch.startedAt = now;
  // A null or empty clip stays silent, even when looped.
  ch.playing = clip && clip->length() > 0;
}

void ClockAudio::SetVolume(int c, float volume) {
  if (Valid(c)) channels_[c].volume = std::clamp(volume, 0.0f, 1.0f);
}

void ClockAudio::Stop(int c) {
  if (Valid(c)) channels_[c].playing = false;
}

bool ClockAudio::IsPlaying(int c, double now) const {
  if (!Valid(c)) return false;
  const auto& ch = channels_[c];
  if (!ch.playing || !ch.clip) return false;
  // The small slack absorbs rounding: sixty frames of 1/60 s may sum to just under a one-second
  // clip's length.
  return ch.loop || now - ch.startedAt < ch.clip->length() - 1e-9;
}

double ClockAudio::SecondsLeft(int c, double now) const {
  if (!IsPlaying(c, now) || channels_[c].loop) return 0;
  return std::max(0.0, channels_[c].startedAt + channels_[c].clip->length() - now);
}

}  // namespace hj
