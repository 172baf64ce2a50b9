// The desktop's offline SDKs through the app's components: "none" shows
// nothing and sends the components down their failure paths; "test" shows
// its banner, full-screen ad and consent form, and while the ad or the form
// shows it takes the Back key and every touch, so the scene beneath sees
// none of the press that closes it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/ads_fixture.h"
#include "ads/ads_manager_script.h"
#include "core/game_controller.h"
#include "platform/input.h"
#include "sdk/offline_ad_network.h"
#include "sdk/offline_consent_service.h"

namespace hj::test::ads {
namespace {

// Counts the Back key presses and the button clicks the scene gets.
class SceneWatcher : public Component {
 public:
  static void Describe(Describer<SceneWatcher>& d) { d.Operation("Press", &SceneWatcher::Press); }
  int backs = 0, presses = 0;
  void Press() { ++presses; }
  void EachFrame() override {
    if (Input::KeyWentDown(Key::Escape)) ++backs;
  }
};

// The one test world with the desktop's offline layers ("--ads none" or
// "--ads test"); its wall clock is the frame clock.
class OfflineWorld : public TestWorld {
 public:
  explicit OfflineWorld(bool test) : TestWorld({.sdks = test ? Sdks::OfflineTest : Sdks::OfflineNone}) {}

  // A scene with the consent flow and a manager over a button that fills
  // the screen, so that any touch the scene gets is a click.
  void Load(bool consentFlow, bool banner, bool interstitial) {
    if (!Registry().Find("SceneWatcher")) Registry().Add<SceneWatcher>("SceneWatcher");
    std::string extra = Manager(banner, interstitial) + R"(,
      {"name": "Watcher", "components": [{"type": "SceneWatcher"}]},
      {"name": "Under", "components": [{"type": "InterfaceRect", "fill": true},
        {"type": "Button", "onPress": [{"target": "Watcher", "component": "SceneWatcher", "operation": "Press"}]}]})";
    if (consentFlow) extra += R"(, {"name": "Consent", "components": [{"type": "GDPRScript"}]})";
    LoadScenes({{"Home", ControllerScene(extra)}});
  }
  SceneWatcher& watcher() { return Component<SceneWatcher>("Watcher"); }
  nlohmann::json AdsDump() const { return offlineAds().Dump(800, 480); }
};

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(OfflineSdkTest, WithoutAnAdNetworkEveryLoadFailsAndNothingShows) {
  OfflineWorld ow(false);
  GameController::SetIsDebugMode(true);
  ow.Load(true, true, true);
  ow.Seconds(3);
  EXPECT_FALSE(ow.offlineConsent().Covers());
  EXPECT_FALSE(ow.offlineAds().Covers());
  EXPECT_EQ(ow.AdsDump()["banner"]["visible"], false);
  EXPECT_FALSE(AdsManagerScript::Shared().isBannerReady);
  EXPECT_FALSE(AdsManagerScript::Shared().interstitialAd);
  EXPECT_EQ(ow.LogLines(), (std::vector<std::string>{"GDPR: OnConsentInfoUpdated: no consent service",
                                                     "E Interstitial Ad load error: no fill"}));
  ow.Tap(400, 20);
  ow.PressBack();
  EXPECT_EQ(ow.watcher().presses, 1);
  EXPECT_EQ(ow.watcher().backs, 1);
}

// The layers' answers come after a delay of the wall clock: the frames rest
// until then instead of looking every frame, and the answer is on time.
TEST(OfflineSdkTest, ALoadWaitsWithoutAFrameEveryFrame) {
  OfflineWorld ow(true);
  ow.Load(false, true, false);
  ow.Frames(1);
  const double asked = ow.device().WallSeconds();
  int frames = 0;
  while (ow.AdsDump()["banner"]["visible"] != true && ow.device().WallSeconds() < asked + 2) frames += ow.RunResting(0.01);
  EXPECT_EQ(ow.AdsDump()["banner"]["visible"], true);
  EXPECT_LE(ow.device().WallSeconds() - asked, ow.offlineAds().loadDelaySeconds + 0.04);
  EXPECT_LE(frames, 8);
}

TEST(OfflineSdkTest, TheConsentFormTakesTheBackKeyAndTheTouchesThatCloseIt) {
  OfflineWorld ow(true);
  ow.Load(true, false, false);
  ow.Seconds(2);
  ASSERT_TRUE(ow.offlineConsent().Covers());
  EXPECT_EQ(ow.offlineConsent().State(), ConsentState::Required);

  ow.PressBack();  // dismissed without a choice: still required, so it comes back
  EXPECT_FALSE(ow.offlineConsent().Covers());
  EXPECT_EQ(ow.watcher().backs, 0);
  ow.Seconds(2);
  ASSERT_TRUE(ow.offlineConsent().Covers());
  EXPECT_EQ(ow.offlineConsent().Dump(800, 480)["timesShown"], 2);

  ow.Tap(5, 5);  // outside the choices: nothing, and not for the scene either
  EXPECT_TRUE(ow.offlineConsent().Covers());
  auto choices = OfflineConsentService::Choices(800, 480);
  Vector2 c = Centre(choices[1].rect);
  ow.Tap(c.x, c.y);
  EXPECT_FALSE(ow.offlineConsent().Covers());
  EXPECT_EQ(ow.offlineConsent().State(), ConsentState::Obtained);
  EXPECT_EQ(ow.watcher().presses, 0);
  ow.Seconds(2);
  EXPECT_FALSE(ow.offlineConsent().Covers()) << "obtained: not shown again";

  ow.Tap(c.x, c.y);
  ow.PressBack();
  EXPECT_EQ(ow.watcher().presses, 1);
  EXPECT_EQ(ow.watcher().backs, 1);
}

struct CloseCase {
  const char* name;
  bool byBack;
};

class FullScreenCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(FullScreenCloseTest, TheAdTakesEveryTouchAndTheBackKeyUntilClosed) {
  OfflineWorld ow(true);
  ow.Load(false, false, true);
  ow.Seconds(21);
  Scenes::Load("Home");  // a later start, more than 20 s after the first manager
  ow.Seconds(0.1);
  ASSERT_TRUE(ow.offlineAds().Covers());
  ow.Tap(400, 300);  // a touch on the ad itself
  EXPECT_TRUE(ow.offlineAds().Covers());
  if (GetParam().byBack) {
    ow.PressBack();
  } else {
    Vector2 c = Centre(OfflineAdNetwork::CloseButtonRect(800, 480));
    ow.Tap(c.x, c.y);
  }
  EXPECT_FALSE(ow.offlineAds().Covers());
  EXPECT_EQ(ow.watcher().presses, 0);
  EXPECT_EQ(ow.watcher().backs, 0);
  ow.Seconds(0.1);
  EXPECT_TRUE(AdsManagerScript::Shared().interstitialAd);
  EXPECT_FALSE(AdsManagerScript::Shared().interstitialAd->ReadyToShow()) << "released on close";
  ow.Tap(400, 300);
  ow.PressBack();
  EXPECT_EQ(ow.watcher().presses, 1);
  EXPECT_EQ(ow.watcher().backs, 1);
}

INSTANTIATE_TEST_SUITE_P(Closes, FullScreenCloseTest,
                         ::testing::Values(CloseCase{"ByItsButton", false}, CloseCase{"ByTheBackKey", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OfflineSdkTest, TheBannerStripKeepsItsTouchesAndLeavesTheRest) {
  OfflineWorld ow(true);
  ow.Load(false, true, false);
  ow.Seconds(1.5);
  auto banner = ow.AdsDump()["banner"];
  ASSERT_EQ(banner["visible"], true);
  EXPECT_EQ(banner["rect"], (nlohmann::json{0, 0, 800, 40}));
  ow.Tap(400, 20);
  EXPECT_EQ(ow.watcher().presses, 0);
  EXPECT_EQ(ow.AdsDump()["banner"]["taps"], 1);
  ow.Tap(400, 60);
  EXPECT_EQ(ow.watcher().presses, 1);
  ow.PressBack();
  EXPECT_EQ(ow.watcher().backs, 1) << "a banner does not take the Back key";
}

// The desktop counts as the listed test device, and is outside the area
// where consent is asked for unless a test asks for it.
TEST(OfflineSdkTest, ConsentIsRequiredOnlyForAListedDeviceInTheTestArea) {
  struct Case {
    TestRegion region;
    std::vector<std::string> ids;
    ConsentState state;
  } cases[] = {{TestRegion::EuropeanEconomicArea, {"ABC"}, ConsentState::Required},
               {TestRegion::EuropeanEconomicArea, {}, ConsentState::NotRequired},
               {TestRegion::AsReported, {"ABC"}, ConsentState::NotRequired},
               {TestRegion::Elsewhere, {"ABC"}, ConsentState::NotRequired}};
  for (const auto& c : cases) {
    OfflineWorld ow(true);
    ow.Load(false, false, false);
    ConsentCheck check;
    check.testing = {c.region, c.ids};
    bool answered = false;
    ow.offlineConsent().Refresh(check, CallbackOwner::RunLong(), [&](std::optional<ConsentFailure> e) {
      answered = !e;
    });
    EXPECT_EQ(ow.offlineConsent().State(), ConsentState::Unknown) << "known only once the answer comes";
    ow.Seconds(1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(ow.offlineConsent().State(), c.state);
    EXPECT_EQ(ow.offlineConsent().PromptAvailable(), c.state == ConsentState::Required);
  }
}

}  // namespace
}  // namespace hj::test::ads
