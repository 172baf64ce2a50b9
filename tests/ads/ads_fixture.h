#pragma once
// Shared pieces of the ads and consent tests: a headless world whose wall
// clock the test sets, with the fake SDKs installed and the network up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_device.h"
#include "core/core_fixture.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/process_state.h"
#include "platform/scenes.h"
#include "sdk/fake_ad_network.h"
#include "sdk/fake_consent_service.h"
#include "support/test_world.h"

namespace hj::test::ads {

// Wall-clock seconds are what the test says, frames do not move them.
class ClockDevice : public HeadlessDevice {
 public:
  using HeadlessDevice::HeadlessDevice;
  double WallSeconds() const override { return now; }
  double now = 0;
};

class AdsWorld {
 public:
  explicit AdsWorld(int width = 800, int height = 480, float dpi = 160) : device(width, height, dpi) {
    ProcessState::ResetAll();
    world_ = std::make_unique<World>(device, HJ_RESOURCES_DIR, Registry());
    Ads::Install(ads);
    Consent::Install(consent);
    device.SetNetworkReachable(true);
  }
  ~AdsWorld() {
    world_.reset();
    ProcessState::ResetAll();
  }
  World& world() { return *world_; }

  // Scene files as JSON text, in build order; the first is loaded (its
  // objects are created now, they start in the first frame).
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
  // Loads a scene as a button would: it replaces the current one at the end
  // of this frame and starts in the next.
  void Go(const std::string& scene, int framesAfter = 3) {
    Scenes::Load(scene);
    Frames(1 + framesAfter);
  }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    for (const auto& l : world_->log()) out.push_back((l.error ? "E " : "") + l.text);
    return out;
  }

  ClockDevice device;
  std::shared_ptr<FakeAdNetwork> ads = std::make_shared<FakeAdNetwork>();
  std::shared_ptr<FakeConsentService> consent = std::make_shared<FakeConsentService>();

 private:
  std::unique_ptr<World> world_;
};

inline std::string Manager(bool banner, bool interstitial) {
  return std::string(R"({"name": "Ads", "components": [{"type": "AdsManagerScript", "isBanner": )") +
         (banner ? "true" : "false") + R"(, "isInterstitial": )" + (interstitial ? "true" : "false") + "}]}";
}

// A scene with its controller and a manager.
inline std::string ManagerScene(bool banner, bool interstitial) {
  return core::ControllerScene(Manager(banner, interstitial));
}

}  // namespace hj::test::ads
