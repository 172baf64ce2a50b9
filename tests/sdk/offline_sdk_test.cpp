// The desktop's offline SDKs through the app's components: "none" shows
// nothing and sends the components down their failure paths; "test" shows
// its banner, full-screen ad and consent form, and while the ad or the form
// shows it takes the Back key and every touch, so the scene beneath sees
// none of the press that closes it.
#include <gtest/gtest.h>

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

class OfflineWorld {
 public:
  OfflineWorld(bool test)
      : ads(std::make_shared<OfflineAdNetwork>(test ? OfflineAdNetwork::Fill::TestAds
                                                    : OfflineAdNetwork::Fill::NoNetwork)),
        consent(std::make_shared<OfflineConsentService>(test ? OfflineConsentService::Mode::TestForm
                                                             : OfflineConsentService::Mode::NoService)) {
    if (!Registry().Find("SceneWatcher")) Registry().Add<SceneWatcher>("SceneWatcher");
    ProcessState::ResetAll();
    world_ = std::make_unique<World>(device, HJ_RESOURCES_DIR, Registry());
    Ads::Install(ads);
    Consent::Install(consent);
    world_->AddOverlay(ads);
    world_->AddOverlay(consent);
    device.SetNetworkReachable(true);
  }
  ~OfflineWorld() {
    world_.reset();
    ProcessState::ResetAll();
  }
  World& world() { return *world_; }

  // A scene with the consent flow and a manager over a button that fills
  // the screen, so that any touch the scene gets is a click.
  void Load(bool consentFlow, bool banner, bool interstitial) {
    std::string extra = Manager(banner, interstitial) + R"(,
      {"name": "Watcher", "components": [{"type": "SceneWatcher"}]},
      {"name": "Under", "components": [{"type": "InterfaceRect", "fill": true},
        {"type": "Button", "onPress": [{"target": "Watcher", "component": "SceneWatcher", "operation": "Press"}]}]})";
    if (consentFlow) extra += R"(, {"name": "Consent", "components": [{"type": "GDPRScript"}]})";
    std::vector<SceneFile> scenes;
    scenes.push_back(ParseScene(nlohmann::json::parse(core::ControllerScene(extra)), "Home", "Home.json", Registry()));
    world_->SetBuildList(std::move(scenes));
    world_->LoadSceneNow(0);
  }
  SceneWatcher& watcher() { return *SceneObject::Find("Watcher")->Get<SceneWatcher>(); }
  // Frames at 1/60 s of wall clock each.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
      device.now += 1.0 / 60;
      world_->Frame();
    }
  }
  void Tap(float x, float y) {
    world_->QueueInput({InputEvent::Kind::PointerDown, x, y, 0});
    Seconds(1.0 / 60);
    world_->QueueInput({InputEvent::Kind::PointerUp, x, y, 0});
    Seconds(1.0 / 60);
  }
  void Back() {
    world_->QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
    Seconds(1.0 / 60);
    world_->QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(Key::Escape)});
    Seconds(1.0 / 60);
  }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    for (const auto& l : world_->log()) out.push_back((l.error ? "E " : "") + l.text);
    return out;
  }
  nlohmann::json AdsDump() const { return ads->Dump(800, 480); }

  ClockDevice device;
  std::shared_ptr<OfflineAdNetwork> ads;
  std::shared_ptr<OfflineConsentService> consent;

 private:
  std::unique_ptr<World> world_;
};

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(OfflineSdkTest, WithoutAnAdNetworkEveryLoadFailsAndNothingShows) {
  OfflineWorld ow(false);
  GameController::SetIsDebugMode(true);
  ow.Load(true, true, true);
  ow.Seconds(3);
  EXPECT_FALSE(ow.consent->Covers());
  EXPECT_FALSE(ow.ads->Covers());
  EXPECT_EQ(ow.AdsDump()["banner"]["visible"], false);
  EXPECT_FALSE(AdsManagerScript::Shared().isBannerReady);
  EXPECT_FALSE(AdsManagerScript::Shared().interstitialAd);
  EXPECT_EQ(ow.LogLines(), (std::vector<std::string>{"GDPR: OnConsentInfoUpdated: no consent service",
                                                     "E Interstitial Ad load error: no fill"}));
  ow.Tap(400, 20);
  ow.Back();
  EXPECT_EQ(ow.watcher().presses, 1);
  EXPECT_EQ(ow.watcher().backs, 1);
}

TEST(OfflineSdkTest, TheConsentFormTakesTheBackKeyAndTheTouchesThatCloseIt) {
  OfflineWorld ow(true);
  ow.Load(true, false, false);
  ow.Seconds(2);
  ASSERT_TRUE(ow.consent->Covers());
  EXPECT_EQ(ow.consent->State(), ConsentState::Required);

  ow.Back();  // dismissed without a choice: still required, so it comes back
  EXPECT_FALSE(ow.consent->Covers());
  EXPECT_EQ(ow.watcher().backs, 0);
  ow.Seconds(2);
  ASSERT_TRUE(ow.consent->Covers());
  EXPECT_EQ(ow.consent->Dump(800, 480)["timesShown"], 2);

  ow.Tap(5, 5);  // outside the choices: nothing, and not for the scene either
  EXPECT_TRUE(ow.consent->Covers());
  auto choices = OfflineConsentService::Choices(800, 480);
  Vector2 c = Centre(choices[1].rect);
  ow.Tap(c.x, c.y);
  EXPECT_FALSE(ow.consent->Covers());
  EXPECT_EQ(ow.consent->State(), ConsentState::Obtained);
  EXPECT_EQ(ow.watcher().presses, 0);
  ow.Seconds(2);
  EXPECT_FALSE(ow.consent->Covers()) << "obtained: not shown again";

  ow.Tap(c.x, c.y);
  ow.Back();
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
  ASSERT_TRUE(ow.ads->Covers());
  ow.Tap(400, 300);  // a touch on the ad itself
  EXPECT_TRUE(ow.ads->Covers());
  if (GetParam().byBack) {
    ow.Back();
  } else {
    Vector2 c = Centre(OfflineAdNetwork::CloseButtonRect(800, 480));
    ow.Tap(c.x, c.y);
  }
  EXPECT_FALSE(ow.ads->Covers());
  EXPECT_EQ(ow.watcher().presses, 0);
  EXPECT_EQ(ow.watcher().backs, 0);
  ow.Seconds(0.1);
  EXPECT_TRUE(AdsManagerScript::Shared().interstitialAd);
  EXPECT_FALSE(AdsManagerScript::Shared().interstitialAd->ReadyToShow()) << "released on close";
  ow.Tap(400, 300);
  ow.Back();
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
  ow.Back();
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
    ow.consent->Refresh(check, CallbackOwner::RunLong(), [&](std::optional<ConsentFailure> e) {
      answered = !e;
    });
    EXPECT_EQ(ow.consent->State(), ConsentState::Unknown) << "known only once the answer comes";
    ow.Seconds(1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(ow.consent->State(), c.state);
    EXPECT_EQ(ow.consent->PromptAvailable(), c.state == ConsentState::Required);
  }
}

}  // namespace
}  // namespace hj::test::ads
