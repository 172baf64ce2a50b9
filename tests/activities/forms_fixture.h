#pragma once
// Shared pieces of the joined-forms and example-screen tests: the scene
// under test started on a given item, and look-ups of what it shows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/core_fixture.h"
#include "platform/audio_source.h"
#include "platform/ui.h"

namespace hj::test::forms {

class FormsTest : public core::ControllerTest {
 protected:
  // Home (build index 0), a letter board scene, then the scene under test
  // ("ActivityScene"), which starts; built with the given Category and Index.
  void Start(const std::string& sceneJson, int category = 0, int index = 0) {
    GameController::SetCategory(category);
    GameController::SetIndex(index);
    tw.LoadScenes({{"HomeScene", ControllerScene()},
                   {"MainScene", ControllerScene()},
                   {"ActivityScene", sceneJson}},
                  2);
    tw.Frames(1);
  }
  // The app's own scene of that name, in the app's build list.
  void StartBundled(const std::string& name, int category = 0, int index = 0) {
    GameController::SetCategory(category);
    GameController::SetIndex(index);
    tw.LoadBundled(name);
    tw.Frames(1);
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

  // A tap on the object and the frame after it.
  void TapOn(const std::string& name) {
    tw.TapObject(name);
    tw.Frames(1);
  }

  TestWorld tw{1280, 720};
};

}  // namespace hj::test::forms
