#pragma once
// Small scenes for the decoration tests: a controller, a main camera at
// z = -10 seeing 10 units high (48 pixels a unit at 800 x 480, the origin at
// the centre of the window), and the objects and templates a test gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "support/test_world.h"

namespace hj::test::decor {

inline std::string Scene(const std::vector<std::string>& objects, const std::string& templates = "",
                         bool withController = true) {
  std::string s = R"({"objects": [)";
  std::vector<std::string> all;
  if (withController)
    all.push_back(R"({"name": "GameController", "tag": "GameController",
       "components": [{"type": "GameController"}, {"type": "AudioSource"}]})");
  all.push_back(R"({"name": "Camera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "isMain": true, "halfHeight": 5}]})");
  all.insert(all.end(), objects.begin(), objects.end());
  for (std::size_t i = 0; i < all.size(); ++i) s += (i ? ",\n" : "") + all[i];
  s += "]";
  if (!templates.empty()) s += R"(, "templates": {)" + templates + "}";
  return s + "}";
}

// Window pixel of a world point seen by the main camera.
inline Vector3 ScreenOf(Vector3 world) { return Camera::Main()->WorldToScreen(world); }

// Every running object of this name (copies of a template keep its name).
inline std::vector<SceneObject*> AllNamed(const std::string& name) {
  std::vector<SceneObject*> out;
  for (auto* o : SceneObject::ActiveObjects())
    if (o->name() == name && !o->destroyed()) out.push_back(o);
  return out;
}

// Each test starts from the start-of-process shared state.
class DecorTest : public ::testing::Test {
 protected:
  void SetUp() override { GameController::ResetSharedState(); }
  void TearDown() override { GameController::ResetSharedState(); }
};

}  // namespace hj::test::decor
