#include "ads/ads_manager_script.h"

#include "ads/guarded_call.h"
#include "core/game_controller.h"
#include "platform/application.h"
#include "platform/process_state.h"
#include "platform/wall_clock.h"
#include "shell/device_type_checker.h"

std::shared_ptr<AdsManagerScript> AdsManagerScript::Singleton;

AdsManagerScript::SharedState& AdsManagerScript::State() {
  static SharedState state;
  return state;
}

void AdsManagerScript::ResetSharedState() {
  State() = SharedState{};
  Singleton.reset();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    hj::ProcessState::AddReset("AdsManagerScript", [] { AdsManagerScript::ResetSharedState(); });
}  // namespace

void AdsManagerScript::Describe(hj::Describer<AdsManagerScript>& d) {
  d.Field("isBanner", &AdsManagerScript::isBanner)
      .Field("isInterstitial", &AdsManagerScript::isInterstitial)
      .StateGetter("isTestingMode", hj::FieldKind::Bool, [](const AdsManagerScript& m) { return m.isTestingMode; })
      .Field("googleBannerID", &AdsManagerScript::googleBannerID)
      .Field("googleInterstitialID", &AdsManagerScript::googleInterstitialID)
      .Operation("SetupDisplayAds", &AdsManagerScript::SetupDisplayAds)
      .Operation("ShowInterstitialAd", &AdsManagerScript::ShowInterstitialAd)
      .Operation("LoadAdmobBanner", &AdsManagerScript::LoadAdmobBanner)
      .Operation("ShowAdmobBanner", &AdsManagerScript::ShowAdmobBanner)
      .Operation("HideAdmobBanner", &AdsManagerScript::HideAdmobBanner)
      .Operation("LoadAdmobInterstitial", &AdsManagerScript::LoadAdmobInterstitial)
      .Operation("ShowAdmobInterstitial", &AdsManagerScript::ShowAdmobInterstitial)
      .Operation("IsAdmobInterstitialReady", &AdsManagerScript::IsAdmobInterstitialReady)
      .Operation("HandleInterstitialClosed", &AdsManagerScript::HandleInterstitialClosed);
}

bool AdsManagerScript::IsDisplayAds() { return State().isDisplayAds; }
void AdsManagerScript::SetIsDisplayAds(bool v) { State().isDisplayAds = v; }

std::shared_ptr<AdsManagerScript> AdsManagerScript::self() {
  return std::static_pointer_cast<AdsManagerScript>(shared_from_this());
}

void AdsManagerScript::OnCreate() {
  SharedState& s = State();
  if (!s.initialised) {
    s = SharedState{};
    s.initialised = true;
    s.timeAdsDisplayed = hj::WallClock::Seconds();
  }
  Singleton = self();
}

void AdsManagerScript::OnStart() {
  SetupDisplayAds();
  if (State().isDisplayAds) {
    SetupConfiguration();
    if (isBanner)
      ShowAdmobBanner();
    else
      HideAdmobBanner();
    if (isInterstitial) {
      LoadAdmobInterstitial();
      ShowInterstitialAd(false);
    }
  }
  if (!State().isDisplayAds && !isBanner) HideAdmobBanner();
}

void AdsManagerScript::EachFrame() {
  SharedState& s = State();
  // A banner that finished loading after the move to this scene goes now.
  if (s.isDisplayAds && !isBanner && s.isBannerChecked) {
    s.isBannerChecked = false;
    HideAdmobBanner();
  }
}

void AdsManagerScript::SetupDisplayAds() {
  if (isTestingMode || hj::App::InEditor()) {
    googleBannerID = kSampleBannerId;
    googleInterstitialID = kSampleInterstitialId;
  }
  // Off for the rest of the run: nothing turns it back on.
  if (hj::App::NetworkReach() == hj::Reachability::Offline) State().isDisplayAds = false;
}

void AdsManagerScript::SetupConfiguration() {
  GuardedCall([&] {
    hj::AdNetwork& network = hj::Ads::Network();
    network.EventsOnMainThread(true);
    // Built afresh at every start, so it holds the one test device however
    // many managers start.
    hj::AdAudience audience;
    audience.underAgeOfConsent = true;
    audience.maxRating = hj::AudienceRating::General;
    audience.testDeviceIds.push_back(GameController::TestDeviceID());
    network.SetAudience(audience);
    network.Start(hj::CallbackOwner::RunLong(), [] {});
  });
}

// Banner ------------------------------------------------------------------------

void AdsManagerScript::ShowAdmobBanner() {
  GuardedCall([&] {
    SharedState& s = State();
    if (s.isBannerReady)
      s.bannerView->Show();
    else
      LoadAdmobBanner();
  });
}

void AdsManagerScript::HideAdmobBanner() {
  GuardedCall([&] {
    SharedState& s = State();
    if (s.isBannerReady) s.bannerView->Hide();
  });
}

void AdsManagerScript::LoadAdmobBanner() {
  GuardedCall([&] {
    SharedState& s = State();
    hj::AdLoadOptions request;
    const int height =
        DeviceTypeChecker::GetDeviceType() == DeviceType::Phone ? kPhoneBannerHeight : kTabletBannerHeight;
    auto view = hj::Ads::Network().MakeBanner(googleBannerID, {hj::BannerShape::kFullWidth, height},
                                              hj::ScreenEdge::Top);
    // The earlier banner goes for good, so banners do not pile up and a
    // late event of the old one cannot mark the new one ready.
    if (s.bannerView && s.bannerView != view) {
      auto old = std::move(s.bannerView);
      s.isBannerReady = false;
      old->Remove();
    }
    s.bannerView = view;
    view->WhenLoaded(hj::CallbackOwner::RunLong(), [me = self()] { me->HandleBannerOnLoaded(); });
    view->WhenLoadFailed(hj::CallbackOwner::RunLong(),
                         [me = self()](const hj::AdFailure& e) { me->HandleBannerFailedToLoad(e); });
    view->Load(request);
  });
}

void AdsManagerScript::HandleBannerOnLoaded() {
  State().isBannerChecked = true;
  State().isBannerReady = true;
}

void AdsManagerScript::HandleBannerFailedToLoad(const hj::AdFailure&) { State().isBannerReady = false; }

// Full-screen ad -------------------------------------------------------------------

bool AdsManagerScript::IsAdmobInterstitialReady() {
  bool ready = false;
  GuardedCall([&] {
    const auto& ad = State().interstitialAd;
    ready = ad && ad->ReadyToShow();
  });
  return ready;
}

void AdsManagerScript::LoadAdmobInterstitial() {
  GuardedCall([&] {
    if (IsAdmobInterstitialReady()) return;
    hj::AdLoadOptions request;
    hj::Ads::Network().LoadFullScreenAd(
        googleInterstitialID, request, hj::CallbackOwner::RunLong(),
        [me = self()](std::shared_ptr<hj::FullScreenAd> ad, std::optional<hj::AdFailure> error) {
          me->HandleInterstitialLoaded(std::move(ad), std::move(error));
        });
  });
}

void AdsManagerScript::HandleInterstitialLoaded(std::shared_ptr<hj::FullScreenAd> ad,
                                                std::optional<hj::AdFailure> error) {
  // Every call into the SDK runs under the catch-all, this handler's too.
  GuardedCall([&] {
    const bool debug = GameController::IsDebugMode();
    if (error || !ad) {
      if (debug) hj::Log::Error("Interstitial Ad load error: " + (error ? error->text : std::string()));
      return;
    }
    if (debug) hj::Log::Write("Admob Interstitial Ad loaded: " + ad->LoadReport());
    State().interstitialAd = ad;
    ad->WhenClosed(hj::CallbackOwner::RunLong(), [me = self()] { me->HandleInterstitialClosed(); });
  });
}

void AdsManagerScript::ShowInterstitialAd(bool isPreferAdmob) {
  // One ad network: the preference changes nothing.
  SharedState& s = State();
  const double elapsed = hj::WallClock::Seconds() - s.timeAdsDisplayed;
  const double threshold = s.isInterstitialDisplayed ? kInterstitialInterval : kFirstInterstitialDelay;
  if (s.isDisplayAds && elapsed > threshold && IsAdmobInterstitialReady()) ShowAdmobInterstitial();
}

void AdsManagerScript::ShowAdmobInterstitial() {
  GuardedCall([&] {
    if (!IsAdmobInterstitialReady()) return;
    SharedState& s = State();
    s.isInterstitialDisplayed = true;
    s.timeAdsDisplayed = hj::WallClock::Seconds();
    s.interstitialAd->Show();
  });
}

void AdsManagerScript::HandleInterstitialClosed() {
  GuardedCall([&] {
    SharedState& s = State();
    s.isInterstitialDisplayed = true;
    // The reference stays; released, it is no longer ready, so the next
    // load asks for a new one.
    if (s.interstitialAd) s.interstitialAd->Release();
  });
}
