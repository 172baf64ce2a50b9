#pragma once
#include <memory>
#include <vector>

#include "platform/resources.h"

namespace hj {

// Sound channels that only keep time: a clip "plays" from Play for its real
// length on whatever clock the caller passes. The headless device uses its
// frame clock; a window without a sound device uses the wall clock.
class ClockAudio {
 public:
  int Open();
  void Close(int channel);
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume, double now);
  void Stop(int channel);
  bool IsPlaying(int channel, double now) const;
  // Of a clip that will end; 0 for a looping one or none.
  double SecondsLeft(int channel, double now) const;
  void SetVolume(int channel, float volume);
  float Volume(int channel) const { return Valid(channel) ? channels_[channel].volume : 0.0f; }

 private:
  struct Channel {
    bool open = false;
    std::shared_ptr<AudioClip> clip;
    double startedAt = 0;
    bool loop = false;
    bool playing = false;
    float volume = 1.0f;
  };
  bool Valid(int c) const { return c >= 0 && c < static_cast<int>(channels_.size()) && channels_[c].open; }
  std::vector<Channel> channels_;
};

}  // namespace hj
