#pragma once
// Shared pieces of the controller tests: tiny scenes, a small resource store
// written to a temporary folder, and a headless world running over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_device.h"
#include "core/game_controller.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/process_state.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace hj::test::core {

// A scene whose controller object carries the controller and its audio source.
inline std::string ControllerScene(const std::string& extraObjects = "") {
  return R"({"objects": [
    {"name": "GameController", "tag": "GameController",
     "components": [{"type": "GameController"}, {"type": "AudioSource"}]})" +
         (extraObjects.empty() ? std::string() : ",\n" + extraObjects) + "]}";
}

// A scene with no object tagged "GameController".
inline std::string BareScene() { return R"({"objects": [{"name": "Prop"}]})"; }

inline std::vector<std::pair<std::string, std::string>> ThreeScenes() {
  return {{"HomeScene", ControllerScene()}, {"MainScene", ControllerScene()}, {"PlayScene", ControllerScene()}};
}

// The controller component of the scene's tagged object.
inline GameController* SceneController(World& w) {
  auto* obj = w.FindByTag("GameController");
  return obj ? obj->Get<GameController>() : nullptr;
}

// Every test starts from the start-of-process shared state.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ProcessState::ResetAll(); }
  void TearDown() override { ProcessState::ResetAll(); }
};

// Writes a mono 16-bit WAV of the given length in seconds.
inline void WriteWav(const std::filesystem::path& file, double seconds, int rate = 8000) {
  std::filesystem::create_directories(file.parent_path());
  auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 16) * 1000));
}

// Writes a 1 x 1 red PNG.
inline void WritePng(const std::filesystem::path& file) {
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
      0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff,
      0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
}

// Clip lengths of the small store, in frames of 1/60 s.
inline constexpr int kAlifFrames = 30;  // Sounds/Alphabets/alif: 0.5 s
inline constexpr int kBaFrames = 12;    // Sounds/hijaiyah/ba: 0.2 s

// A headless world over a store of a few pictures and sounds, so that the
// sound and loading tests do not depend on the generated store.
class StoreWorld {
 public:
  StoreWorld()
      : root_(std::filesystem::temp_directory_path() /
              ("hj-core-store-" + test::ProcessTag() + "-" + std::to_string(counter_++))) {
    WriteWav(root_ / "Sounds/Alphabets/alif.wav", kAlifFrames / 60.0);
    WriteWav(root_ / "Sounds/hijaiyah/ba.wav", kBaFrames / 60.0);
    WriteWav(root_ / "Sounds/connect/baasa.wav", 0.2);
    WriteWav(root_ / "Audio/SoundWin.wav", 0.2);
    WritePng(root_ / "Pictures/hijaiyah_green/ha.png");
    WritePng(root_ / "Pictures/hijaiyah_red/ha.png");
    WritePng(root_ / "Pictures/hijaiyah_connect/lamalif_2.png");
    WritePng(root_ / "Pictures/hijaiyah_samples/baasa.png");
    world_ = std::make_unique<World>(device_, root_, Registry());
  }
  ~StoreWorld() {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  World& world() { return *world_; }
  void LoadScenes(const std::vector<std::pair<std::string, std::string>>& namedJson) {
    std::vector<SceneFile> scenes;
    for (const auto& [name, text] : namedJson)
      scenes.push_back(ParseScene(nlohmann::json::parse(text), name, name + ".json", Registry()));
    world_->SetBuildList(std::move(scenes));
    world_->LoadSceneNow(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame();
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
  HeadlessDevice device_;
  std::unique_ptr<World> world_;
};

}  // namespace hj::test::core
