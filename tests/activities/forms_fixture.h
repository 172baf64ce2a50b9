#pragma once
// Shared pieces of the activity tests: the bundled scenes run in a small
// build list over the generated store, and look-ups of what they show.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/core_fixture.h"
#include "engine/layout.h"
#include "platform/audio_source.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace hj::test::forms {

// The text of a bundled scene file.
inline std::string BundledScene(const std::string& name) {
  std::ifstream in(std::string(HJ_SOURCE_SCENES) + "/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FormsTest : public core::ControllerTest {
 protected:
  // Home (build index 0), the letter board's scene, then the scene under
  // test, which starts; built with the given Category and Index.
  void Start(const std::string& sceneJson, int category = 0, int index = 0) {
    GameController::SetCategory(category);
    GameController::SetIndex(index);
    tw.LoadScenes({{"HomeScene", core::ControllerScene()},
                   {"MainScene", core::ControllerScene()},
                   {"ActivityScene", sceneJson}},
                  2);
    tw.Frames(1);
  }
  void StartBundled(const std::string& name, int category = 0, int index = 0) {
    Start(BundledScene(name), category, index);
  }

  SceneObject* Obj(const std::string& name) {
    SceneObject* o = tw.world().FindObject(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return o;
  }
  template <class T>
  T* On(const std::string& name) {
    SceneObject* o = Obj(name);
    return o ? o->Get<T>() : nullptr;
  }
  // The store path of an object's picture; "" when it shows none.
  std::string SpriteOf(const std::string& name) {
    auto* image = On<Image>(name);
    return image && image->sprite ? image->sprite->path() : "";
  }
  // The store path of an object's clip; "" when it has none.
  std::string ClipOf(const std::string& name) {
    auto* audio = On<AudioSource>(name);
    return audio && audio->clip ? audio->clip->path() : "";
  }
  bool Playing(const std::string& name) {
    auto* audio = On<AudioSource>(name);
    return audio && audio->isPlaying();
  }
  std::string TextOf(const std::string& name) {
    auto* text = On<Text>(name);
    return text ? text->text : "<no text>";
  }
  std::string Scene() { return tw.world().activeScene().name; }
  int BuildIndex() { return tw.world().activeScene().buildIndex; }
  bool ErrorLogged() {
    for (const auto& l : tw.world().log())
      if (l.error) return true;
    return false;
  }

  // The Back key: down in one frame, up in the next; a load happens after
  // the frame that asked for it.
  void PressBack() {
    tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
    tw.Frames(1);
    tw.world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(Key::Escape)});
    tw.Frames(1);
  }
  // Taps the centre of an object's interface element, as a finger would.
  void TapOn(const std::string& name) {
    SceneObject* o = Obj(name);
    if (!o) return;
    Rect r = UiRect(*o, tw.device().ScreenWidth(), tw.device().ScreenHeight());
    tw.Tap(r.x + r.width / 2, r.y + r.height / 2);
    tw.Frames(1);
  }

  TestWorld tw{1280, 720};
};

}  // namespace hj::test::forms
