#pragma once
#include <limits>
#include <memory>

#include "backends/headless/clock_audio.h"
#include "backends/sdl/mixer_audio.h"

namespace hj {

// A device's sound channels: on the sound device when it opened, otherwise
// channels that only keep time on the clock the device passes, so clips last
// as long as they would have sounded.
class SoundChannels {
 public:
  MixerAudio& mixer() { return mixer_; }
  const MixerAudio& mixer() const { return mixer_; }

  int Open() { return mixer_.isOpen() ? mixer_.OpenChannel() : silent_.Open(); }
  void Close(int c) {
    if (mixer_.isOpen())
      mixer_.CloseChannel(c);
    else
      silent_.Close(c);
  }
  void Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float volume, double now) {
    if (mixer_.isOpen())
      mixer_.Play(c, clip, loop, volume);
    else
      silent_.Play(c, clip, loop, volume, now);
  }
  void Stop(int c) {
    if (mixer_.isOpen())
      mixer_.Stop(c);
    else
      silent_.Stop(c);
  }
  void SetVolume(int c, float volume) {
    if (mixer_.isOpen())
      mixer_.SetVolume(c, volume);
    else
      silent_.SetVolume(c, volume);
  }
  bool IsPlaying(int c, double now) const { return mixer_.isOpen() ? mixer_.IsPlaying(c) : silent_.IsPlaying(c, now); }
  // On the sound device: `wake` is called on the sound thread when a clip
  // ends, once the device is open.
  void WakeAtEnds(MixerAudio::EndListener wake, void* user) {
    mixer_.SetEndListener(wake, user);
    wakes_ = mixer_.isOpen() && wake;
  }
  // Device::SecondsLeft: on the sound device the end wakes the frames (or,
  // without WakeAtEnds, is looked for frame by frame); without it clips keep
  // time on the clock.
  double SecondsLeft(int c, double now) const {
    if (!mixer_.isOpen()) return silent_.SecondsLeft(c, now);
    return wakes_ && mixer_.IsPlaying(c) ? std::numeric_limits<double>::infinity() : 0;
  }

 private:
  MixerAudio mixer_;
  ClockAudio silent_;
  bool wakes_ = false;
};

}  // namespace hj
