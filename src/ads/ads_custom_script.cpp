#include "ads/ads_custom_script.h"

#include "core/game_controller.h"
#include "platform/application.h"
#include "platform/process_state.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"
#include "settings.h"

int AdsCustomScript::rotateAds = -1;

namespace {
[[maybe_unused]] const bool kResetRegistered =
    hj::ProcessState::AddReset("AdsCustomScript", [] { AdsCustomScript::ResetSharedState(); });
}  // namespace

void AdsCustomScript::Describe(hj::Describer<AdsCustomScript>& d) {
  d.Field("isBanner", &AdsCustomScript::isBanner)
      .StateGetter("timeAdsDisplayed", hj::FieldKind::Float,
                   [](const AdsCustomScript& a) { return static_cast<float>(a.timeAdsDisplayed); })
      .StateGetter("rotateAds", hj::FieldKind::Int, [](const AdsCustomScript&) { return rotateAds; })
      .Operation("RotateAds", &AdsCustomScript::RotateAds)
      .Operation("Button_Ads_Click", &AdsCustomScript::Button_Ads_Click);
}

AdsCustomScript::AdsCustomScript() : timeAdsDisplayed(hj::WallClock::Seconds()) {}

const char* AdsCustomScript::PictureName(int slot) {
  switch (slot) {
    case 0: return "Brelomi";
    case 1: return "Tovika";
    case 2: return "Lumzer";
    case 3: return "Garvondel";
    default: return "Quolvane";
  }
}

const char* AdsCustomScript::PageOf(int slot) {
  switch (slot) {
    case 0: return hj::settings::kUrlAppBrelomi;
    case 1: return hj::settings::kUrlAppTovika;
    case 2: return hj::settings::kUrlAppLumzer;
    case 3: return hj::settings::kUrlAppGarvondel;
    default: return hj::settings::kUrlWebsite;
  }
}

void AdsCustomScript::OnStart() { RotateAds(); }

void AdsCustomScript::EachFixedStep() {
  const double now = hj::WallClock::Seconds();
  if (now - timeAdsDisplayed > kRotateSeconds) {
    timeAdsDisplayed = now;
    RotateAds();
  }
}

void AdsCustomScript::RotateAds() {
  rotateAds = (rotateAds + 1) % 5;
  const std::string path = std::string(isBanner ? "Ads/Banner/" : "Ads/Box/") + PictureName(rotateAds);
  // Before any controller of the run there is nothing to load through: the
  // element stays without a picture, and the rotation goes on.
  const auto& controller = GameController::Singleton;
  hj::SpritePtr sprite = controller ? controller->LoadSprite(path) : nullptr;
  if (auto* image = Get<hj::Image>()) image->sprite = sprite;
}

void AdsCustomScript::Button_Ads_Click() { hj::App::OpenAddress(PageOf(rotateAds)); }
