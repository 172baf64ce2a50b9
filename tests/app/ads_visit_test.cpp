// The ad and consent layers in the real scenes, with the offline test
// creatives: the form at the first start and gone after a choice, the
// banner on home and the menus and hidden in the activities, no full-screen
// ad at the run's first practice start, one at a later start more than 20 s
// in, closed by its button. With the default layer, nothing at all.
#include <gtest/gtest.h>

#include "support/gate_dump.h"
#include "walk.h"

namespace hj::test {
namespace {

std::vector<json> RunVisit(const std::string& replay, const std::vector<std::string>& extra) {
  json d = RunReplay(replay, extra);
  std::vector<json> out;
  if (d.is_null()) return out;
  for (auto& s : d["snapshots"]) out.push_back(std::move(s));
  return out;
}

json Center(const json& rect) { return json::array({rect[0].get<float>() + rect[2].get<float>() / 2, rect[1].get<float>() + rect[3].get<float>() / 2}); }

// The form comes a little after the first frames (the consent refresh takes
// its time); the tap at frame 60 is on its "Setuju" button.
std::string Visit(bool answerForm) {
  return std::string("50 snapshot\n") +        // 0: home at the first start
         (answerForm ? "60 tap 260 340\n" : "60 move 1 1\n") +
         "68 snapshot\n"                       // 1
         "70 click PracticeTile\n"
         "78 snapshot\n"                       // 2: a menu
         "80 click Category1\n"
         "90 snapshot\n"                       // 3: the run's first practice start
         "100 key Escape\n"
         "1400 click Category1\n"              // more than 20 s after the first manager
         "1410 snapshot\n";                    // 4
}
const std::string kVisit = Visit(true);

TEST(AdsVisit, FormBannerAndAFullScreenAdWhereTheyBelong) {
  auto s = RunVisit(kVisit, {"--network", "on", "--ads", "test"});
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0]["consent"]["showing"], true);
  EXPECT_EQ(s[0]["consent"]["status"], "required");
  EXPECT_EQ(s[0]["ads"]["banner"]["visible"], true);
  EXPECT_EQ(s[1]["consent"]["showing"], false);
  EXPECT_EQ(s[1]["consent"]["status"], "obtained");
  EXPECT_EQ(s[1]["scene"]["name"], "HomeScene");  // the tap was the form's alone
  EXPECT_EQ(s[2]["scene"]["name"], "PracticeMenuScene");
  EXPECT_EQ(s[2]["ads"]["banner"]["visible"], true);
  EXPECT_EQ(s[3]["scene"]["name"], "PracticeScene");
  EXPECT_EQ(s[3]["ads"]["banner"]["visible"], false);
  EXPECT_EQ(s[3]["ads"]["interstitial"]["showing"], false);
  EXPECT_EQ(s[4]["scene"]["name"], "PracticeScene");
  ASSERT_EQ(s[4]["ads"]["interstitial"]["showing"], true);
  EXPECT_EQ(s[4]["consent"]["showing"], false);  // not asked again after the first scene

  // Closed by its button; the tap does not reach the practice beneath.
  const json close = Center(s[4]["ads"]["interstitial"]["closeRect"]);
  std::string more = kVisit + "1420 tap " + std::to_string(close[0].get<float>()) + " " +
                     std::to_string(close[1].get<float>()) + "\n1430 snapshot\n";
  auto t = RunVisit(more, {"--network", "on", "--ads", "test"});
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[5]["ads"]["interstitial"]["showing"], false);
  EXPECT_EQ(t[5]["scene"]["name"], "PracticeScene");
  ExpectNoErrors(t[5]);
}

TEST(AdsVisit, TheDefaultLayerShowsNoAdAndNoForm) {
  auto s = RunVisit(Visit(false), {"--network", "on"});
  ASSERT_EQ(s.size(), 5u);
  for (const auto& d : s) {
    EXPECT_EQ(d["consent"]["showing"], false) << d["scene"]["name"];
    EXPECT_EQ(d["ads"]["banner"]["visible"], false) << d["scene"]["name"];
    EXPECT_EQ(d["ads"]["interstitial"]["showing"], false) << d["scene"]["name"];
  }
  EXPECT_EQ(s[4]["scene"]["name"], "PracticeScene");
}

TEST(AdsVisit, HomePromotionBoxTurnsEveryTenSecondsAndOpensItsPage) {
  const std::string visit = "30 snapshot\n700 snapshot\n710 click PromoPanel\n720 snapshot\n";
  auto asked = RunVisit(visit, {});
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_TRUE(asked[2]["openedAddresses"].empty()) << "the grown-ups' gate comes first";
  const std::string answer = GateAnswerLine(asked[2], 722);
  ASSERT_FALSE(answer.empty()) << "no gate open after the tap";
  auto s = RunVisit(visit + answer + "730 snapshot\n", {});
  ASSERT_EQ(s.size(), 4u);
  const json first = Obj(s[0], "PromoPanel")["image"]["sprite"], later = Obj(s[1], "PromoPanel")["image"]["sprite"];
  ASSERT_TRUE(first.is_string());
  EXPECT_EQ(first.get<std::string>().rfind("Ads/Box/", 0), 0u) << first;
  EXPECT_NE(first, later);
  ASSERT_EQ(s[3]["openedAddresses"].size(), 1u);
  EXPECT_EQ(s[3]["openedAddresses"][0].get<std::string>().rfind("https://", 0), 0u);
  EXPECT_EQ(s[3]["scene"]["name"], "HomeScene");
}

}  // namespace
}  // namespace hj::test
