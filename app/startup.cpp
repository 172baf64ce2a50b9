#include "app/startup.h"

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "core/shared_state_dump.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/ad_network.h"
#include "platform/consent_service.h"
#include "platform/process_state.h"
#include "platform/registry.h"
#include "sdk/offline_ad_network.h"
#include "sdk/offline_consent_service.h"

namespace hj {

ComponentRegistry& Startup::Registry() {
  auto& registry = ComponentRegistry::Instance();
  if (registry.types().empty()) RegisterAllComponents(registry);
  return registry;
}

std::vector<SceneFile> Startup::ReadBuildList(const std::filesystem::path& file, SharedDefs* shared) {
  return LoadBuildList(file.string(), Registry(), shared);
}

BuildList Startup::OpenBuildList(const std::filesystem::path& file) { return BuildList::Read(file.string(), Registry()); }

std::vector<SceneFile> Startup::ReadSourceBuildList() {
  return ReadBuildList(std::filesystem::path(HJ_SOURCE_SCENES) / "build.json");
}

SceneFile Startup::SceneFromText(const std::string& name, const std::string& json) {
  return ParseScene(nlohmann::json::parse(json), name, name + ".json", Registry());
}

Startup::Startup(Device& device, std::filesystem::path resources) : Startup(device, std::move(resources), Settings{}) {}

Startup::Startup(Device& device, std::filesystem::path resources, Settings settings)
    : device_(device), settings_(settings) {
  if (settings_.freshProcess) ProcessState::ResetAll();
  world_ = std::make_unique<World>(device, std::move(resources), Registry());
  world_->SetDebugLogging(settings_.debugLog);
  sections_["shared"] = [] { return DumpSharedState(); };
  if (settings_.layers == Layers::Own) return;
  const bool test = settings_.layers == Layers::TestAds;
  offlineAds_ = std::make_shared<OfflineAdNetwork>(test ? OfflineAdNetwork::Fill::TestAds
                                                        : OfflineAdNetwork::Fill::NoNetwork);
  offlineConsent_ = std::make_shared<OfflineConsentService>(test ? OfflineConsentService::Mode::TestForm
                                                                 : OfflineConsentService::Mode::NoService);
  UseLayers(offlineAds_, offlineConsent_);
  // Drawn over every scene, the consent form on top.
  world_->AddOverlay(offlineAds_);
  world_->AddOverlay(offlineConsent_);
  // Read when the dump is taken: a window may have changed size since.
  sections_["ads"] = [this] { return offlineAds_->Dump(device_.ScreenWidth(), device_.ScreenHeight()); };
  sections_["consent"] = [this] { return offlineConsent_->Dump(device_.ScreenWidth(), device_.ScreenHeight()); };
}

Startup::~Startup() {
  world_.reset();
  if (installed_) {
    Ads::Install(nullptr);
    Consent::Install(nullptr);
  }
  if (settings_.freshProcess) ProcessState::ResetAll();
}

void Startup::Start(std::vector<SceneFile> scenes, int first) {
  world_->SetBuildList(std::move(scenes));
  world_->LoadSceneNow(first);
}

void Startup::Start(BuildList scenes, int first) {
  world_->SetBuildList(std::move(scenes));
  world_->LoadSceneNow(first);
}

std::vector<std::string> Startup::CheckScenes() { return world_->buildList().CheckUnread(); }

void Startup::UseLayers(std::shared_ptr<AdNetwork> ads, std::shared_ptr<ConsentService> consent) {
  Ads::Install(std::move(ads));
  Consent::Install(std::move(consent));
  installed_ = true;
}

nlohmann::json Startup::Dump() const { return DumpState(*world_, sections_); }

}  // namespace hj
