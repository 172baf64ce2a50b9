#pragma once
// Shared pieces of the navigation-control tests: a home scene, a menu scene
// carrying the objects under test, and the letter board scene, all with a
// controller; touches and the Back key driven through the running world.
#include <string>
#include <utility>
#include <vector>

#include "core/core_fixture.h"
#include "engine/device.h"
#include "platform/input.h"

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
    tw.LoadScenes({{"HomeScene", core::ControllerScene()},
                   {"MenuScene", core::ControllerScene(CameraObject() + (objects.empty() ? "" : ",\n" + objects))},
                   {"MainScene", core::ControllerScene()}},
                  1);
    tw.Frames(1);  // every component has started
  }
  std::string Scene() { return tw.world().activeScene().name; }
  SceneObject* Object(const std::string& name) { return tw.world().FindObject(name); }
  template <class T>
  T* Component(const std::string& object) {
    SceneObject* o = Object(object);
    EXPECT_NE(o, nullptr) << object;
    return o ? o->Get<T>() : nullptr;
  }
  // The Back key goes down in one frame and up in the next.
  void PressBack() {
    tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
    tw.Frames(1);
    tw.world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(Key::Escape)});
    tw.Frames(1);
  }
  void TouchTargetAtOrigin() { tw.Tap(kTargetX, kTargetY); }

  TestWorld tw;
};

}  // namespace hj::test::nav
