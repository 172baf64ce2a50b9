#pragma once
// Shared pieces of the quiz and training tests: key presses, the sounds on
// the controller's source, and the bundled scenes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/core_fixture.h"
#include "engine/layout.h"
#include "engine/scene_file.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test::activities {

using core::ControllerScene;
using core::ControllerTest;
using core::SceneController;

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The Escape key goes down in one frame and up in the next.
inline void PressEscape(TestWorld& tw) {
  tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
  tw.Frames(1);
  tw.world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(Key::Escape)});
  tw.Frames(1);
}

inline std::string ClipOf(const AudioSource* source) {
  return source && source->clip ? source->clip->path() : std::string("<none>");
}

inline AudioSource* ControllerSource(World& w) {
  auto* gc = SceneController(w);
  return gc ? gc->Get<AudioSource>() : nullptr;
}

inline std::string SpriteOf(const SceneObject* obj) {
  auto* image = obj ? obj->Get<Image>() : nullptr;
  return image && image->sprite ? image->sprite->path() : std::string("<none>");
}

template <class T>
T* ComponentOn(World& w, const char* name) {
  auto* obj = w.FindObject(name);
  return obj ? obj->Get<T>() : nullptr;
}

// The app's own build list, started in the named scene.
inline void StartBundled(TestWorld& tw, const std::string& scene) {
  tw.world().SetBuildList(LoadBuildList(std::string(HJ_SOURCE_SCENES) + "/build.json", Registry()));
  const int index = tw.world().FindScene(scene);
  ASSERT_GE(index, 0) << scene;
  tw.world().LoadSceneNow(index);
}

// Taps the centre of an object's interface button.
inline void TapButton(TestWorld& tw, const char* name) {
  auto* obj = tw.world().FindObject(name);
  ASSERT_NE(obj, nullptr) << name;
  auto* rect = obj->Get<InterfaceRect>();
  ASSERT_NE(rect, nullptr) << name;
  Rect r = UiRect(*obj, tw.device().ScreenWidth(), tw.device().ScreenHeight());
  tw.Tap(r.x + r.width / 2, r.y + r.height / 2);
}

// Taps a world object where the main camera shows it.
inline void TapWorldObject(TestWorld& tw, const char* name) {
  auto* obj = tw.world().FindObject(name);
  ASSERT_NE(obj, nullptr) << name;
  ASSERT_NE(Camera::Main(), nullptr);
  Vector3 p = Camera::Main()->WorldToScreen(obj->position());
  tw.Tap(p.x, p.y);
}

}  // namespace hj::test::activities
