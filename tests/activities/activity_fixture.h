#pragma once
// Shared pieces of the activity tests: the bundled scenes in a headless world
// over the generated store, and small look-ups into it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/game_controller.h"
#include "engine/layout.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/audio_source.h"
#include "platform/process_state.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test::activities {

// The app's build list, started at the named scene.
class BundledWorld : public TestWorld {
 public:
  BundledWorld(const std::string& scene, int width = 800, int height = 480) : TestWorld(width, height) {
    world().SetBuildList(LoadBuildList(std::string(HJ_SOURCE_SCENES) + "/build.json", Registry()));
    int i = world().FindScene(scene);
    EXPECT_GE(i, 0) << scene;
    world().LoadSceneNow(i < 0 ? 0 : i);
  }
  SceneObject& Object(const std::string& name) {
    auto* o = world().FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  template <class T>
  T& Component(const std::string& objectName) {
    auto* c = Object(objectName).Get<T>();
    EXPECT_NE(c, nullptr) << objectName;
    if (!c) throw std::runtime_error("no component on " + objectName);
    return *c;
  }
  GameController& Controller() { return Component<GameController>("GameController"); }
  // Taps the centre of an interface element, as a finger would.
  void TapObject(const std::string& name) {
    Rect r = UiRect(Object(name), device().ScreenWidth(), device().ScreenHeight());
    Tap(r.x + r.width / 2, r.y + r.height / 2);
  }
  // The Back key: down in one frame, up in the next.
  void PressBack() {
    world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
    Frames(1);
    world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(Key::Escape)});
    Frames(1);
  }
  std::string SceneName() { return world().activeScene().name; }
};

inline std::string SpritePath(const Image& i) { return i.sprite ? i.sprite->path() : std::string(); }
inline std::string ClipPath(const AudioSource& a) { return a.clip ? a.clip->path() : std::string(); }

// Every test starts from the start-of-process shared state.
class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override { ProcessState::ResetAll(); }
  void TearDown() override { ProcessState::ResetAll(); }
};

}  // namespace hj::test::activities
