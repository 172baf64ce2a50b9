#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/world.h"

namespace hj::soak {

// A seeded monkey: before each frame it queues what a restless child (and a
// few things no child can do) would give the app: taps anywhere and on live
// buttons, picture buttons and colliders, drags, holds, rapid double taps,
// presses without releases, the Back key, P, taps in the first frames of a
// freshly loaded scene, and now and then a jump to any scene of the build
// list with any category and index. The same seed gives the same run.
class Monkey {
 public:
  explicit Monkey(std::uint64_t seed) : gen_(seed) {}

  // Queues this frame's input. Call once before each World::Frame().
  void Step(World& world);
  // Told when a scene has loaded: the next frames may tap into it at once.
  void SceneLoaded() { justLoaded_ = true; }
  // Drops any gesture in progress (the world it belonged to is gone).
  void Forget();
  // Visits every scene of the build list, and the letter board with every
  // category, one every few dozen frames, between the other gestures: the
  // heaviest states are then all seen early in a run.
  void PlanTour(const World& world);

  // Rectangles over the scene worth touching (an ad's close button, the
  // consent form's choices), in window pixels.
  std::function<std::vector<Rect>()> overlayTargets;

  // What it did, for the report.
  long long gestures() const { return gestures_; }
  long long jumps() const { return jumps_; }
  // The last few actions, for a failure message.
  std::string Recent() const;

 private:
  struct Point {
    float x, y;
  };
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(gen_) < p; }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen_); }
  // Somewhere to touch: a live button, a picture button, a collider, or
  // anywhere on (and a little off) the screen.
  Point Target(World& world);
  void Begin(World& world);
  void Note(std::string what);

  std::mt19937_64 gen_;
  enum class Gesture { None, Idle, Drag, Hold } gesture_ = Gesture::None;
  int framesLeft_ = 0;
  Point at_{}, to_{};
  // Releases (of taps and keys) due in a later frame.
  struct Later {
    int inFrames;
    InputEvent event;
  };
  std::vector<Later> later_;
  bool justLoaded_ = false;
  long long gestures_ = 0, jumps_ = 0;
  std::vector<std::string> recent_;
  struct Stop {
    int scene, category;
  };
  std::vector<Stop> tour_;  // in reverse order
  int sinceTour_ = 0;
  void Jump(World& world, int scene, int category, int index);
};

}  // namespace hj::soak
