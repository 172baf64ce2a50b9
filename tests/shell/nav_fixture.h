#pragma once
// Shared pieces of the navigation-control tests: a home scene, a menu scene
// carrying the objects under test, and the letter board scene, all with a
// controller, run in the one test world.
#include <string>
#include <utility>
#include <vector>

#include "core/core_fixture.h"

namespace hj::test::nav {

// A main camera at 800 x 480 with half height 5: a world unit is 48 pixels
// and the world origin is window pixel (400, 240).
inline std::string CameraObject() {
  return R"({"name": "Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "isMain": true, "halfHeight": 5}]})";
}

// A touch target at the world origin carrying one component of the given
// JSON, for example {"type": "BackScript"}.
inline std::string TouchTarget(const std::string& name, const std::string& component) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "CollisionBox", "size": [2, 2, 1]}, )" + component +
         "]}";
}
inline constexpr float kTargetX = 400, kTargetY = 240;

class NavTest : public core::ControllerTest {
 protected:
  // Builds HomeScene (build index 0), MenuScene with the camera and the
  // given objects, and MainScene, and starts in MenuScene.
  void StartInMenu(const std::string& objects) {
    tw.world().SetDebugLogging(true);
    tw.LoadScenes({{"HomeScene", ControllerScene()},
                   {"MenuScene", ControllerScene(CameraObject() + (objects.empty() ? "" : ",\n" + objects))},
                   {"MainScene", ControllerScene()}},
                  1);
    tw.Frames(1);  // every component has started
  }

  TestWorld tw;
};

}  // namespace hj::test::nav
