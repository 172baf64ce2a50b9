#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/types.h"

namespace hj {

// A short animation described in the scene file and played on an object,
// on game time (time scale 0 holds it): the object's interface element (and
// its children) swells and settles, sways or wobbles; a halo shines over
// it; a burst of sprites flies out of it, or falls across the whole screen;
// a text pops up over it. Only the drawing moves: what a touch hits and the
// element's rectangle in the dump stay as they are. The engine draws it
// over the scene's interface; it needs frames only while it runs.
class Effect : public Component {
 public:
  static void Describe(Describer<Effect>& d);

  // Seconds the element moves (swell, sway, wobble, halo).
  float duration = 0.6f;
  // Extra size at the peak of the swell (0.2: a fifth larger).
  float bounce = 0;
  // Sideways sway in reference pixels, and how many times it goes to and fro.
  float shake = 0;
  float shakes = 3;
  // Peak turn of a wobble, in degrees.
  float wobble = 0;
  // Shines over the element, halo times its size, fading in and out.
  SpritePtr halo;
  float haloScale = 1.4f;

  // A burst: count sprites from the element's centre (or, with
  // acrossScreen, falling from the top edge across the whole screen).
  SpritePtr particle;
  int particleCount = 0;
  bool acrossScreen = false;
  // Speed range in reference pixels per second, life in seconds, size in
  // reference pixels, gravity in reference pixels per second squared.
  Vector2 particleSpeed{140, 320};
  float particleLife = 0.9f;
  float particleSize = 30;
  float gravity = 380;

  // A text that pops up over the element (over the screen's centre with
  // acrossScreen), for the effect's length.
  std::string text;
  float textSize = 60;
  Color textColor{1, 0.62f, 0.1f, 1};

  // Plays on target (on its own object when null); a second play on the
  // same target starts it again.
  void Play(SceneObject* target);
  // The button form: plays on its own object.
  void PlayHere() { Play(nullptr); }
  // Seconds from start to end of one play.
  float Length() const;
  bool running() const;
  // Names of the objects it plays on now.
  std::vector<std::string> RunningOn() const;

  struct Running {
    std::weak_ptr<SceneObject> target;
    double start = 0;
    unsigned seed = 0;
  };
  // The plays not yet over at game time `now`; ended ones are dropped.
  const std::vector<Running>& Plays(double now);

 private:
  std::vector<Running> plays_;
  unsigned nextSeed_ = 1;
};

}  // namespace hj
