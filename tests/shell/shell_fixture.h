#pragma once
// Shared pieces of the shell tests: tiny scenes over the generated store, a
// headless device that remembers every clip it was asked to play, and input
// helpers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_device.h"
#include "core/game_controller.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "shell/game_music.h"
#include "support/test_world.h"

namespace hj::test::shell {

// A scene whose controller object carries the controller and its audio
// source, followed by the given objects.
inline std::string Scene(const std::string& objects = "") {
  return R"({"objects": [
    {"name": "GameController", "tag": "GameController",
     "components": [{"type": "GameController"}, {"type": "AudioSource"}]},
    {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true}]})" +
         (objects.empty() ? std::string() : ",\n" + objects) + "]}";
}

// Records every clip the engine starts, besides keeping time as usual.
class CountingDevice : public HeadlessDevice {
 public:
  using HeadlessDevice::HeadlessDevice;
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override {
    plays.push_back(clip ? clip->path() : std::string());
    clipOf[channel] = clip ? clip->path() : std::string();
    HeadlessDevice::Play(channel, clip, loop, volume);
  }
  // The loudness of the channel last given this clip; -1 when none was.
  float VolumeOf(const std::string& clip) const {
    for (const auto& [channel, path] : clipOf)
      if (path == clip) return Volume(channel);
    return -1.0f;
  }
  std::vector<std::string> plays;
  std::map<int, std::string> clipOf;
};

// A headless world over the generated store with every component registered.
class ShellWorld {
 public:
  ShellWorld() : world_(std::make_unique<World>(device_, HJ_RESOURCES_DIR, Registry())) {}
  World& world() { return *world_; }
  CountingDevice& device() { return device_; }
  void LoadScenes(const std::vector<std::pair<std::string, std::string>>& namedJson, int start = 0) {
    std::vector<SceneFile> scenes;
    for (const auto& [name, text] : namedJson)
      scenes.push_back(ParseScene(nlohmann::json::parse(text), name, name + ".json", Registry()));
    world_->SetBuildList(std::move(scenes));
    world_->LoadSceneNow(start);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame();
  }
  // Asks for a scene as a component would and runs the frame that loads it.
  void GoTo(int buildIndex) {
    world_->RequestLoad(buildIndex);
    world_->Frame();
  }
  void KeyDown(Key k) { world_->QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(k)}); }
  void KeyUp(Key k) { world_->QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(k)}); }
  // Down in one frame, up in the next.
  void PressKey(Key k) {
    KeyDown(k);
    Frames(1);
    KeyUp(k);
    Frames(1);
  }
  // The object of that name, active or not.
  SceneObject* Named(const std::string& name) const {
    for (const auto& o : world_->objects())
      if (!o->destroyed() && o->name() == name) return o.get();
    return nullptr;
  }
  // The live objects with this tag.
  std::vector<SceneObject*> Tagged(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : world_->objects())
      if (!o->destroyed() && o->HasTag(tag)) out.push_back(o.get());
    return out;
  }

 private:
  CountingDevice device_;
  std::unique_ptr<World> world_;
};

// Every test starts from the start-of-process shared state and no music.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameController::ResetSharedState();
    GameMusic::ResetInstance();
  }
  void TearDown() override {
    GameController::ResetSharedState();
    GameMusic::ResetInstance();
  }
};

}  // namespace hj::test::shell
