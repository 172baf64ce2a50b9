#pragma once
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

// Sits on the music object (tagged "GameMusic", with the audio source that
// holds the music). The first one of a run survives every later scene load;
// a later copy that a scene brings along removes itself, silently, so
// exactly one plays. The music starts by its audio source's own setting;
// afterwards only the speaker button stops and starts it. While an item's
// clip (anything under "Sounds/") plays on another source, the music is
// lowered under it, and comes back up soon after the clip ends.
class GameMusic : public hj::Component {
 public:
  static void Describe(hj::Describer<GameMusic>& d);

  // The music object that plays and survives scene loads; null when none
  // exists.
  static GameMusic* Instance();
  // Forgets the surviving music object (tests start from a fresh process).
  static void ResetInstance();

  // Whether the music is on; the speaker button reads and writes it.
  bool isPlaying = true;

  // Loudness of the music under a playing item clip: -14 dB.
  static constexpr float kDuckedGain = 0.2f;
  // Real seconds to go down to it (fast, so the first syllable is clear) and
  // back up to full after the clip ends.
  static constexpr float kDuckDownSeconds = 0.06f;
  static constexpr float kDuckUpSeconds = 0.35f;

  void OnCreate() override;
  void EachFrame() override;

 private:
  // Keeps frames coming while the music's gain moves: its way down and back
  // up change nothing on screen, and the loop would rest. Held low under a
  // clip it needs none: the clip's end wakes the loop.
  hj::Routine AwakeWhileLowered();

  static hj::Ref<GameMusic> instance;
  bool awake_ = false;
  bool held_ = false;  // held low under a clip in the last frame
};
