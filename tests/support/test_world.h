#pragma once
#include <memory>
#include <string>

#include "backends/headless/headless_device.h"
#include "engine/world.h"

namespace hj::test {

// A headless world over the generated resource store, with every component
// registered, for tests that build scenes in code or from small JSON.
class TestWorld {
 public:
  explicit TestWorld(int width = 800, int height = 480, float dpi = 160);
  World& world() { return *world_; }
  HeadlessDevice& device() { return device_; }
  // Loads scene files given as JSON text, in build order, and starts the first.
  void LoadScenes(const std::vector<std::pair<std::string, std::string>>& namedJson, int start = 0);
  void Frames(int n);
  // Taps at a window point: press in this frame, release in the next.
  void Tap(float x, float y);

 private:
  HeadlessDevice device_;
  std::unique_ptr<World> world_;
};

// The registry with every component of the app, built once.
ComponentRegistry& Registry();

}  // namespace hj::test
