// The ads demo scene through the binary, seen in the dump: with the test
// layers the consent form at the first start, gone after a choice and absent
// after a scene change; the banner; a full-screen ad at a later start more
// than 20 s after the first manager, closed by its button; the promotion
// panel rotating after 10 s and opening the page of the shown slot. With the
// default layers no ad and no form.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "settings.h"
#include "support/gate_dump.h"
#include "support/dump_reading.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
using nlohmann::json;

json RunDemo(const std::vector<std::string>& extra, long long frames, const std::string& replay = "") {
  std::vector<std::string> args{"--headless", "--scene", "AdsDemoScene", "--frames", std::to_string(frames)};
  args.insert(args.end(), extra.begin(), extra.end());
  if (!replay.empty()) {
    std::string file = TempPath(".replay");
    WriteText(file, replay);
    args.insert(args.end(), {"--replay", file});
  }
  std::string dump = TempPath(".json");
  args.insert(args.end(), {"--dump", dump});
  RunResult r = RunHijaiyah(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return json::parse(ReadText(dump));
}

std::string Centre(const json& rect) {
  return std::to_string(rect[0].get<float>() + rect[2].get<float>() / 2) + " " +
         std::to_string(rect[1].get<float>() + rect[3].get<float>() / 2);
}

const std::vector<std::string> kTestAds{"--network", "on", "--ads", "test"};

TEST(AdsReplayTest, ConsentBannerFullScreenAdAndPromotionWithTheTestLayers) {
  json first = RunDemo(kTestAds, 120);
  ASSERT_EQ(first["consent"]["showing"], true) << first["consent"].dump();
  EXPECT_EQ(first["consent"]["status"], "required");
  ASSERT_EQ(first["consent"]["buttons"].size(), 2u);
  EXPECT_EQ(first["ads"]["banner"]["visible"], true);
  EXPECT_EQ(first["ads"]["banner"]["rect"], (json{0, 0, 800, 40}));
  EXPECT_EQ(first["ads"]["banner"]["unitId"], settings::kAdsTesting ? "ca-app-pub-3940256099942544/6300978111"
                                                                     : settings::kBannerId);
  EXPECT_EQ(first["ads"]["interstitial"]["showing"], false);
  EXPECT_EQ(DumpObject(first, "PromoPanel")["image"]["sprite"], "Ads/Box/Brelomi");

  // A choice at 2 s; the panel pressed at 11.7 s, after one rotation; the
  // scene reloaded at 21.7 s, more than 20 s after the first manager.
  const std::string choice = Centre(first["consent"]["buttons"][0]["rect"]);
  const std::string panel = Centre(DumpObject(first, "PromoPanel")["rect"]);
  std::string replay = "120 tap " + choice + "\n700 tap " + panel + "\n";
  // The page waits for the grown-ups' gate.
  json asked = RunDemo(kTestAds, 705, replay);
  EXPECT_TRUE(asked["openedAddresses"].empty());
  replay += GateAnswerLine(asked, 705) + "1300 click ReloadButton\n";
  json later = RunDemo(kTestAds, 1310, replay);
  EXPECT_EQ(later["consent"]["showing"], false);
  EXPECT_EQ(later["consent"]["status"], "obtained");
  EXPECT_EQ(later["consent"]["timesShown"], 1) << "not shown again after the choice or the scene change";
  EXPECT_EQ(later["shared"]["IsFirstLoad"], false);
  EXPECT_EQ(later["openedAddresses"], (json{settings::kUrlAppTovika}));
  ASSERT_EQ(later["ads"]["interstitial"]["showing"], true);
  EXPECT_TRUE(later["log"].empty()) << later["log"].dump();

  const std::string close = Centre(later["ads"]["interstitial"]["closeRect"]);
  json closed = RunDemo(kTestAds, 1330, replay + "1315 tap " + close + "\n");
  EXPECT_EQ(closed["ads"]["interstitial"]["showing"], false);
  EXPECT_EQ(closed["ads"]["banner"]["visible"], true);
  EXPECT_EQ(closed["scene"]["name"], "AdsDemoScene");
  EXPECT_EQ(closed["openedAddresses"].size(), 1u) << "the close touched nothing beneath";
}

TEST(AdsReplayTest, TheDefaultLayersShowNoAdAndNoForm) {
  json d = RunDemo({"--network", "on"}, 1310, "1300 click ReloadButton\n");
  EXPECT_EQ(d["ads"]["fill"], "none");
  EXPECT_EQ(d["ads"]["banner"]["visible"], false);
  EXPECT_EQ(d["ads"]["interstitial"]["showing"], false);
  EXPECT_EQ(d["consent"]["showing"], false);
  EXPECT_EQ(d["consent"]["timesShown"], 0);
}

}  // namespace
}  // namespace hj::test
