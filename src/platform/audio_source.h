#pragma once
#include "platform/resources.h"
#include "platform/scene_object.h"

namespace hj {

// Plays one clip at a time on its own device channel, in real time (game
// time and pause do not affect it).
class AudioSource : public Component {
 public:
  static void Describe(Describer<AudioSource>& d);
  AudioClipPtr clip;
  bool loop = false;
  bool playOnCreate = false;
  float volume = 1.0f;

  ~AudioSource() override;
  // From the start of the clip; without a clip nothing plays.
  void Play();
  void Stop();
  // True from Play until the clip ends or Stop.
  bool isPlaying() const;
  // While it plays: how long the world may rest and still see its end in
  // the first frame after it (Device::SecondsLeft).
  double secondsLeft() const;
  // Replaces the clip; any sound in progress ends.
  void SetClip(AudioClipPtr c);
  // A factor on `volume` (0 to 1) that takes effect at once, also on a clip in
  // progress, which goes on: for lowering one sound under another.
  void SetGain(float g);
  float gain() const { return gain_; }

  void OnCreate() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  int channel_ = -1;
  float gain_ = 1.0f;
};

}  // namespace hj
