#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ad_network.h"
#include "platform/registry.h"
#include "platform/scene_object.h"
#include "settings.h"

// The banner at the top of the scenes that want it and full-screen ads at
// the start of chosen scenes. Each scene's manager brings its two flags;
// whether ads are on, the banner, the loaded full-screen ad and the time of
// the last one are process-wide, so one banner and one ad serve the run.
class AdsManagerScript : public hj::Component {
 public:
  static void Describe(hj::Describer<AdsManagerScript>& d);

  static constexpr const char* kSampleBannerId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kSampleInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr int kPhoneBannerHeight = 40;
  static constexpr int kTabletBannerHeight = 70;
  static constexpr double kFirstInterstitialDelay = 20;
  static constexpr double kInterstitialInterval = 180;

  bool isBanner = true;
  bool isInterstitial = false;
  const bool isTestingMode = hj::settings::kAdsTesting;
  std::string googleBannerID = hj::settings::kBannerId;
  std::string googleInterstitialID = hj::settings::kInterstitialId;

  // The most recently created manager.
  static std::shared_ptr<AdsManagerScript> Singleton;

  bool IsTestingMode() const { return isTestingMode; }
  static bool IsDisplayAds();
  static void SetIsDisplayAds(bool v);

  void SetupDisplayAds();
  void ShowInterstitialAd(bool isPreferAdmob);
  void LoadAdmobBanner();
  void ShowAdmobBanner();
  void HideAdmobBanner();
  void LoadAdmobInterstitial();
  void ShowAdmobInterstitial();
  bool IsAdmobInterstitialReady();
  void HandleInterstitialClosed();

  // The process-wide fields. They take their first values when the first
  // manager of the run is created.
  struct SharedState {
    bool initialised = false;
    bool isDisplayAds = true;
    double timeAdsDisplayed = 0;  // wall-clock seconds
    bool isBannerChecked = false;
    bool isBannerReady = false;
    std::shared_ptr<hj::Banner> bannerView;
    bool isInterstitialDisplayed = false;
    std::shared_ptr<hj::FullScreenAd> interstitialAd;
  };
  static const SharedState& Shared() { return State(); }
  // Back to the state before the first manager of a run (tests).
  static void ResetSharedState();

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

 private:
  void SetupConfiguration();
  void HandleBannerOnLoaded();
  void HandleBannerFailedToLoad(const hj::AdFailure& error);
  void HandleInterstitialLoaded(std::shared_ptr<hj::FullScreenAd> ad, std::optional<hj::AdFailure> error);
  std::shared_ptr<AdsManagerScript> self();
  static SharedState& State();
};
