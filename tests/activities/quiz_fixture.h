#pragma once
// Shared pieces of the quiz and training tests: the sounds on the
// controller's source and what the pictures show.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/core_fixture.h"
#include "platform/audio_source.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test::activities {

using core::ControllerTest;
using core::SceneController;

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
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

// The sound path of catalogue entry i of the category being played.
inline std::string SoundOf(int i) {
  GameController probe;
  const int keep = GameController::Index();
  GameController::SetIndex(i);
  std::string path = probe.GetAudioLocation();
  GameController::SetIndex(keep);
  return path;
}

template <class T>
T* ComponentOn(World& w, const char* name) {
  auto* obj = w.FindObject(name);
  return obj ? obj->Get<T>() : nullptr;
}

}  // namespace hj::test::activities
