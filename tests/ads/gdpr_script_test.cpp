// The consent flow against the fake SDK: the request it builds, the prompt
// shown again after each dismissal while consent is required, each way the
// flow ends with its log line only in debug mode, and a flow that goes on
// after its scene has gone.
#include "ads/gdpr_script.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "core/game_controller.h"

namespace hj::test::ads {
namespace {

const std::string kConsent = R"({"name": "Consent", "components": [{"type": "GDPRScript"}]})";

std::shared_ptr<GDPRScript> Flow() {
  auto* o = SceneObject::Find("Consent");
  return o ? o->GetShared<GDPRScript>() : nullptr;
}

TEST(GDPRScriptTest, AsksWithTheSettingsAndShowsThePromptAgainAfterEachDismissalWhileRequired) {
  TestWorld aw{AdsOptions()};
  GameController::SetTagForUnderAgeOfConsent(false);
  aw.LoadScenes({{"Home", ControllerScene(kConsent)}});
  auto flow = Flow();
  aw.Frames(6);
  ASSERT_EQ(aw.fakeConsent().checks.size(), 1u);
  const auto& check = aw.fakeConsent().checks[0];
  EXPECT_EQ(check.testing.region, TestRegion::EuropeanEconomicArea);
  EXPECT_EQ(check.testing.testDeviceIds, std::vector<std::string>{GameController::TestDeviceID()});
  EXPECT_FALSE(check.underAgeOfConsent);
  ASSERT_TRUE(aw.fakeConsent().showing());
  EXPECT_EQ(flow->stage(), GDPRScript::Stage::ShowingForm);
  EXPECT_EQ(flow->_consentForm, aw.fakeConsent().shownPrompt);

  for (int dismissal = 1; dismissal <= 3; ++dismissal) {
    aw.fakeConsent().Dismiss(false);
    aw.Frames(6);
    EXPECT_TRUE(aw.fakeConsent().showing()) << "dismissal " << dismissal;
    EXPECT_EQ(aw.fakeConsent().Count("ShowPrompt"), dismissal + 1);
    EXPECT_EQ(flow->_consentForm, aw.fakeConsent().promptsLoaded.back()) << "a fresh prompt each time";
  }
  aw.fakeConsent().Dismiss(true);
  aw.Frames(6);
  EXPECT_FALSE(aw.fakeConsent().showing());
  EXPECT_EQ(aw.fakeConsent().Count("ShowPrompt"), 4);
  EXPECT_EQ(aw.fakeConsent().Count("LoadPrompt"), 5) << "loaded once more, and not shown: obtained";
  EXPECT_EQ(flow->stage(), GDPRScript::Stage::Finished);
  EXPECT_EQ(aw.fakeConsent().Count("Refresh"), 1) << "no second refresh";
}

struct Ending {
  const char* name;
  void (*script)(FakeConsentService&);
  std::vector<std::string> debugLog;
  int shows;
};

class GDPREndingTest : public ::testing::TestWithParam<Ending> {};

TEST_P(GDPREndingTest, EndsTheFlowAndLogsOnlyInDebugMode) {
  for (bool debug : {true, false}) {
    TestWorld aw{AdsOptions()};
    GameController::SetIsDebugMode(debug);
    GetParam().script(aw.fakeConsent());
    aw.LoadScenes({{"Home", ControllerScene(kConsent)}});
    auto flow = Flow();
    aw.Frames(10);
    EXPECT_EQ(aw.LogLines(), debug ? GetParam().debugLog : std::vector<std::string>{}) << "debug " << debug;
    EXPECT_EQ(aw.fakeConsent().Count("ShowPrompt"), GetParam().shows);
    EXPECT_EQ(flow->stage(), GDPRScript::Stage::Finished);
    EXPECT_EQ(aw.fakeConsent().Count("Refresh"), 1) << "no retry";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GDPREndingTest,
    ::testing::Values(
        Ending{"UpdateFails", [](FakeConsentService& c) { c.refreshFailure = ConsentFailure{"offline"}; },
               {"GDPR: OnConsentInfoUpdated: offline"}, 0},
        Ending{"NoPromptAvailable", [](FakeConsentService& c) { c.promptAvailable = false; }, {}, 0},
        Ending{"LoadFails", [](FakeConsentService& c) { c.loadFailure = ConsentFailure{"no form"}; },
               {"GDPR: OnLoadConsentForm: no form"}, 0},
        Ending{"NotRequired", [](FakeConsentService& c) { c.state = ConsentState::NotRequired; }, {}, 0},
        Ending{"AlreadyObtained", [](FakeConsentService& c) { c.state = ConsentState::Obtained; }, {}, 0},
        Ending{"ShowFails", [](FakeConsentService& c) { c.showFailure = ConsentFailure{"busy"}; },
               {"GDPR: OnShowForm: busy"}, 1},
        Ending{"RefreshThrows", [](FakeConsentService& c) { c.throwIn = {"Refresh"}; },
               {"fake consent SDK: Refresh failed"}, 0},
        Ending{"AvailabilityThrows", [](FakeConsentService& c) { c.throwIn = {"PromptAvailable"}; },
               {"fake consent SDK: PromptAvailable failed"}, 0},
        Ending{"StateThrows", [](FakeConsentService& c) { c.throwIn = {"State"}; },
               {"fake consent SDK: State failed"}, 0},
        Ending{"ShowThrows", [](FakeConsentService& c) { c.throwIn = {"ShowPrompt"}; },
               {"fake consent SDK: ShowPrompt failed"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GDPRScriptTest, DoesNothingAfterTheFirstSceneOrInsideTheEditor) {
  {
    TestWorld aw{AdsOptions()};
    aw.fakeConsent().refreshFailure = ConsentFailure{"offline"};  // the first run of the flow fails
    aw.LoadScenes({{"Home", ControllerScene(kConsent)}, {"Menu", ControllerScene(kConsent)}});
    aw.Frames(3);
    aw.Go("Home", 6);
    aw.Go("Menu", 6);
    EXPECT_EQ(aw.fakeConsent().Count("Refresh"), 1);
    EXPECT_EQ(Flow()->stage(), GDPRScript::Stage::NotStarted);
  }
  {
    TestWorld aw{AdsOptions()};
    aw.world().editor = true;
    aw.LoadScenes({{"Home", ControllerScene(kConsent)}});
    aw.Frames(6);
    EXPECT_TRUE(aw.fakeConsent().calls.empty());
  }
}

TEST(GDPRScriptTest, TheFlowGoesOnOverTheNextSceneAfterItsOwnHasGone) {
  TestWorld aw{AdsOptions()};
  aw.LoadScenes({{"Home", ControllerScene(kConsent)}, {"Menu", ControllerScene()}});
  std::weak_ptr<GDPRScript> flow = Flow();
  aw.Go("Menu", 0);  // the flow starts, then its scene goes before any answer
  EXPECT_EQ(aw.world().activeScene().name, "Menu");
  EXPECT_EQ(aw.fakeConsent().Count("Refresh"), 1);
  aw.Frames(6);
  EXPECT_TRUE(aw.fakeConsent().showing());
  aw.fakeConsent().Dismiss(false);
  aw.Frames(6);
  EXPECT_EQ(aw.fakeConsent().Count("ShowPrompt"), 2) << "still required: shown again";
  aw.fakeConsent().Dismiss(true);
  aw.Frames(6);
  EXPECT_FALSE(aw.fakeConsent().showing());
  EXPECT_TRUE(flow.expired()) << "a finished flow lets its component go";
}

}  // namespace
}  // namespace hj::test::ads
