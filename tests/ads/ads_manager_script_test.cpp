// The advertising manager against the fake SDK: the banner by each scene's
// flag and the device's size, full-screen ads at scene starts under the
// 20-second and 180-second rules, ads off without a network, one test device
// in the audience rules, SDK exceptions and log lines only in debug mode, and
// a replaced banner that goes for good.
#include "ads/ads_manager_script.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "core/game_controller.h"
#include "settings.h"

namespace hj::test::ads {
namespace {

using Shared = AdsManagerScript::SharedState;
const Shared& S() { return AdsManagerScript::Shared(); }

class AdsManagerTest : public ::testing::Test {
 protected:
  TestWorld aw{AdsOptions()};
};

// Scenes "Ad" (full-screen ad at start) and "Plain" (banner only).
void LoadAdScenes(TestWorld& aw) {
  aw.LoadScenes({{"Ad", ManagerScene(true, true)}, {"Plain", ManagerScene(true, false)}});
}

TEST_F(AdsManagerTest, TheFirstAdWaitsMoreThan20SecondsFromTheFirstManagersCreation) {
  aw.device().now = 5;  // the first manager is created now
  LoadAdScenes(aw);
  aw.Frames(3);
  EXPECT_EQ(S().timeAdsDisplayed, 5);
  ASSERT_EQ(aw.fakeAds().ads.size(), 1u);
  EXPECT_FALSE(aw.fakeAds().ads[0]->shown) << "the first full-screen scene of a run shows none";

  aw.device().now = 17;
  aw.Go("Plain", 3);  // a later manager does not move the reference time
  aw.device().now = 25;
  aw.Go("Ad", 3);
  EXPECT_FALSE(aw.fakeAds().ads[0]->shown) << "exactly 20 seconds is not more than 20";
  EXPECT_EQ(aw.fakeAds().Count("LoadFullScreenAd"), 1) << "a ready ad is not loaded again";

  aw.device().now = 25.001;
  aw.Go("Ad", 3);
  EXPECT_TRUE(aw.fakeAds().ads[0]->shown);
  EXPECT_TRUE(S().isInterstitialDisplayed);
  EXPECT_EQ(S().timeAdsDisplayed, 25.001);
}

TEST_F(AdsManagerTest, LaterAdsWaitMoreThan180SecondsFromTheShowNotTheClose) {
  LoadAdScenes(aw);
  aw.Frames(3);
  aw.device().now = 30;
  aw.Go("Ad", 3);
  ASSERT_TRUE(aw.fakeAds().ads[0]->shown);

  aw.device().now = 100;
  aw.fakeAds().ads[0]->UserCloses();
  aw.Frames(3);
  EXPECT_TRUE(aw.fakeAds().ads[0]->released);

  aw.device().now = 101;
  aw.Go("Ad", 3);  // only asks for a new ad
  ASSERT_EQ(aw.fakeAds().ads.size(), 2u);
  for (double now : {150.0, 210.0}) {
    aw.device().now = now;
    aw.Go("Ad", 3);
    EXPECT_FALSE(aw.fakeAds().ads[1]->shown) << now << ": not more than 180 s after the show";
  }
  aw.device().now = 210.001;
  aw.Go("Ad", 3);
  EXPECT_TRUE(aw.fakeAds().ads[1]->shown);
  EXPECT_EQ(aw.fakeAds().Count("LoadFullScreenAd"), 2);
}

TEST_F(AdsManagerTest, ShowingDirectlyIgnoresTheSwitchAndTheIntervalAndMovesTheTime) {
  LoadAdScenes(aw);
  aw.Frames(3);
  auto manager = AdsManagerScript::Singleton;
  AdsManagerScript::SetIsDisplayAds(false);
  aw.device().now = 1;
  manager->ShowInterstitialAd(false);
  EXPECT_FALSE(aw.fakeAds().ads[0]->shown);
  manager->ShowAdmobInterstitial();
  EXPECT_TRUE(aw.fakeAds().ads[0]->shown);
  EXPECT_EQ(S().timeAdsDisplayed, 1);
  EXPECT_FALSE(manager->IsAdmobInterstitialReady()) << "a shown ad is not ready again";
}

struct BannerCase {
  const char* name;
  int width, height;
  float dpi;
  int bannerHeight;
};

class BannerSizeTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerSizeTest, FullWidthAtTheTopSizedByTheDevice) {
  const auto& c = GetParam();
  TestWorld aw{AdsOptions(c.width, c.height, c.dpi)};
  aw.LoadScenes({{"A", ManagerScene(true, false)}});
  aw.Frames(3);
  ASSERT_EQ(aw.fakeAds().banners.size(), 1u);
  const auto& b = *aw.fakeAds().banners[0];
  EXPECT_EQ(b.shape.width, BannerShape::kFullWidth);
  EXPECT_EQ(b.shape.height, c.bannerHeight);
  EXPECT_EQ(b.edge, ScreenEdge::Top);
  EXPECT_EQ(b.unitId, settings::kBannerId);
  EXPECT_EQ(b.loads, 1);
  EXPECT_TRUE(S().isBannerReady && S().isBannerChecked);
}

INSTANTIATE_TEST_SUITE_P(Devices, BannerSizeTest,
                         ::testing::Values(BannerCase{"Phone", 1280, 720, 320, 40},
                                           BannerCase{"LongTablet", 3200, 1440, 300, 40},
                                           BannerCase{"Tablet", 2048, 1536, 264, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, EachSceneShowsOrHidesTheOneBanner) {
  aw.LoadScenes({{"Home", ManagerScene(true, false)}, {"Quiz", ManagerScene(false, false)}});
  aw.Frames(3);
  auto& banner = *aw.fakeAds().banners.at(0);
  EXPECT_TRUE(banner.visible);
  aw.Go("Quiz", 3);
  EXPECT_FALSE(banner.visible);
  // At the start, and once more by the first frame, which clears the mark
  // its load left.
  EXPECT_EQ(banner.hides, 2);
  EXPECT_FALSE(S().isBannerChecked);
  aw.Go("Home", 3);
  EXPECT_TRUE(banner.visible);
  EXPECT_EQ(banner.shows, 1);
  EXPECT_EQ(aw.fakeAds().banners.size(), 1u) << "a ready banner is shown again, not loaded again";
}

TEST_F(AdsManagerTest, ABannerThatLoadsAfterAMoveToASceneWithoutBannerIsHiddenOnTheNextFrame) {
  aw.fakeAds().holdLoads = true;
  aw.LoadScenes({{"Home", ManagerScene(true, false)}, {"Quiz", ManagerScene(false, false)}});
  aw.Frames(2);
  aw.Go("Quiz", 3);
  auto& banner = *aw.fakeAds().banners.at(0);
  EXPECT_EQ(banner.hides, 0) << "nothing to hide while it loads";

  aw.fakeAds().FinishLoads();
  EXPECT_TRUE(banner.visible) << "the SDK shows a loaded banner by itself";
  int frames = 0;
  while (!S().isBannerReady && frames < 5) {
    aw.Frames(1);
    ++frames;
  }
  ASSERT_TRUE(S().isBannerReady);
  // The frame in which the manager hears of the load is the one that hides it.
  EXPECT_EQ(banner.hides, 1);
  EXPECT_FALSE(banner.visible);
  EXPECT_FALSE(S().isBannerChecked);
  aw.Frames(3);
  EXPECT_EQ(banner.hides, 1);
}

TEST_F(AdsManagerTest, AFailedBannerIsTriedAgainAtTheNextBannerStart) {
  aw.fakeAds().bannerFailure = AdFailure{"no fill"};
  aw.LoadScenes({{"Home", ManagerScene(true, false)}});
  aw.Frames(3);
  EXPECT_FALSE(S().isBannerReady);
  aw.fakeAds().bannerFailure.reset();
  aw.Go("Home", 3);
  ASSERT_EQ(aw.fakeAds().banners.size(), 2u);
  EXPECT_TRUE(S().isBannerReady);
  EXPECT_TRUE(aw.fakeAds().banners[0]->removed()) << "the failed banner is taken away";
  EXPECT_EQ(S().bannerView, aw.fakeAds().banners[1]);
}

// A replaced banner is removed and raises nothing more: neither a load it
// finishes later nor one already on its way marks the new banner ready.
TEST_F(AdsManagerTest, AReplacedBannerGoesForGoodAndItsLateLoadIsDropped) {
  aw.fakeAds().holdLoads = true;
  aw.LoadScenes({{"Home", ManagerScene(true, false)}});
  aw.Frames(2);
  auto first = aw.fakeAds().banners.at(0);
  first->FinishLoad();  // on its way to the main thread...
  Scenes::Load("Home");  // ...when the next start replaces the banner
  aw.Frames(4);
  ASSERT_EQ(aw.fakeAds().banners.size(), 2u);
  EXPECT_TRUE(first->removed());
  EXPECT_FALSE(first->visible);
  EXPECT_FALSE(S().isBannerReady);
  EXPECT_FALSE(S().isBannerChecked);

  first->FinishLoad();  // once more, after removal
  aw.Frames(3);
  EXPECT_FALSE(S().isBannerReady);

  aw.fakeAds().banners[1]->FinishLoad();
  aw.Frames(3);
  EXPECT_TRUE(S().isBannerReady);
  EXPECT_EQ(S().bannerView, aw.fakeAds().banners[1]);
}

TEST_F(AdsManagerTest, WithoutNetworkAtTheFirstStartNothingIsConfiguredOrLoadedAllRun) {
  aw.device().SetNetworkReachable(false);
  aw.LoadScenes({{"Ad", ManagerScene(true, true)}, {"Plain", ManagerScene(false, false)}});
  aw.Frames(3);
  EXPECT_FALSE(AdsManagerScript::IsDisplayAds());
  aw.device().SetNetworkReachable(true);
  aw.device().now = 60;
  aw.Go("Plain", 3);
  aw.Go("Ad", 3);
  EXPECT_FALSE(AdsManagerScript::IsDisplayAds()) << "no way back during the run";
  EXPECT_TRUE(aw.fakeAds().calls.empty()) << aw.fakeAds().calls.size() << " calls, first " << aw.fakeAds().calls.front();
}

TEST_F(AdsManagerTest, EveryStartConfiguresTheAudienceWithTheOneTestDevice) {
  GameController::SetTagForUnderAgeOfConsent(false);  // the ads tag children whatever it says
  LoadAdScenes(aw);
  aw.Frames(3);
  aw.Go("Plain", 3);
  aw.Go("Ad", 3);
  ASSERT_EQ(aw.fakeAds().audiences.size(), 3u);
  for (const auto& a : aw.fakeAds().audiences) {
    EXPECT_EQ(a.testDeviceIds, std::vector<std::string>{GameController::TestDeviceID()});
    EXPECT_TRUE(a.underAgeOfConsent);
    EXPECT_EQ(a.maxRating, AudienceRating::General);
  }
  EXPECT_TRUE(aw.fakeAds().eventsOnMainThread);
  EXPECT_EQ(aw.fakeAds().Count("Start"), 3);
  EXPECT_EQ(aw.fakeAds().calls.front(), "EventsOnMainThread");
}

TEST_F(AdsManagerTest, InsideTheEditorTheSampleUnitsAreUsed) {
  aw.world().editor = true;
  LoadAdScenes(aw);
  aw.Frames(3);
  EXPECT_EQ(aw.fakeAds().banners.at(0)->unitId, AdsManagerScript::kSampleBannerId);
  EXPECT_EQ(aw.fakeAds().ads.at(0)->unitId, AdsManagerScript::kSampleInterstitialId);
}

// Failures and exceptions: the log gets the fixed texts and the exception
// messages in debug mode, nothing otherwise, and the start goes on.
struct FailureCase {
  const char* name;
  void (*script)(FakeAdNetwork&);
  std::vector<std::string> debugLog;
};

class ManagerFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ManagerFailureTest, LoggedOnlyInDebugMode) {
  for (bool debug : {true, false}) {
    TestWorld aw{AdsOptions()};
    GameController::SetIsDebugMode(debug);
    GetParam().script(aw.fakeAds());
    aw.LoadScenes({{"Ad", ManagerScene(true, true)}});
    aw.Frames(4);
    EXPECT_EQ(aw.LogLines(), debug ? GetParam().debugLog : std::vector<std::string>{}) << "debug " << debug;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerFailureTest,
    ::testing::Values(
        FailureCase{"Loaded", [](FakeAdNetwork&) {}, {"Admob Interstitial Ad loaded: fake load response"}},
        FailureCase{"LoadFailed", [](FakeAdNetwork& n) { n.fullScreenFailure = AdFailure{"no fill"}; },
                    {"E Interstitial Ad load error: no fill"}},
        FailureCase{"NoAdNoError", [](FakeAdNetwork& n) { n.fullScreenWithoutAd = true; },
                    {"E Interstitial Ad load error: "}},
        FailureCase{"ConfigurationThrows", [](FakeAdNetwork& n) { n.throwIn = {"SetAudience"}; },
                    {"fake SDK: SetAudience failed", "Admob Interstitial Ad loaded: fake load response"}},
        FailureCase{"BannerThrows", [](FakeAdNetwork& n) { n.throwIn = {"MakeBanner"}; },
                    {"fake SDK: MakeBanner failed", "Admob Interstitial Ad loaded: fake load response"}},
        FailureCase{"LoadThrows", [](FakeAdNetwork& n) { n.throwIn = {"LoadFullScreenAd"}; },
                    {"fake SDK: LoadFullScreenAd failed"}},
        FailureCase{"ReportThrows", [](FakeAdNetwork& n) { n.throwIn = {"Ad.LoadReport"}; },
                    {"fake SDK: Ad.LoadReport failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AThrowingReadyQueryAnswersFalse) {
  GameController::SetIsDebugMode(true);
  LoadAdScenes(aw);
  aw.Frames(3);
  aw.fakeAds().throwIn = {"Ad.ReadyToShow"};
  EXPECT_FALSE(AdsManagerScript::Singleton->IsAdmobInterstitialReady());
  EXPECT_EQ(aw.LogLines().back(), "fake SDK: Ad.ReadyToShow failed");
  aw.device().now = 30;
  aw.fakeAds().throwIn.clear();
  aw.fakeAds().throwIn = {"Ad.Show"};
  aw.Go("Ad", 3);
  EXPECT_EQ(aw.LogLines().back(), "fake SDK: Ad.Show failed");
}

}  // namespace
}  // namespace hj::test::ads
