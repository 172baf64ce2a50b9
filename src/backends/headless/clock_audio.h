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
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, double now);
  void Stop(int channel);
  bool IsPlaying(int channel, double now) const;

 private:
  struct Channel {
    bool open = false;
    std::shared_ptr<AudioClip> clip;
    double startedAt = 0;
    bool loop = false;
    bool playing = false;
  };
  bool Valid(int c) const { return c >= 0 && c < static_cast<int>(channels_.size()) && channels_[c].open; }
  std::vector<Channel> channels_;
};

}  // namespace hj
