// The cross-promotion panel: five pictures in turn, the next after more than
// 10 seconds of wall clock, one counter shared by every panel of the run
// (across scenes too), and the page of the slot the counter holds.
#include "ads/ads_custom_script.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "platform/ui.h"
#include "settings.h"
#include "support/gate.h"

namespace hj::test::ads {
namespace {

std::string Panel(const std::string& name, bool banner) {
  return R"({"name": ")" + name + R"(", "components": [
    {"type": "InterfaceRect", "size": [200, 160]}, {"type": "Image"},
    {"type": "Button", "onPress": [{"operation": "Button_Ads_Click"}]},
    {"type": "AdsCustomScript", "isBanner": )" + (banner ? "true" : "false") + "}]}";
}

std::string Picture(const std::string& panel) {
  auto* img = SceneObject::Find(panel)->Get<Image>();
  return img && img->sprite ? img->sprite->path() : "";
}

TEST(AdsCustomScriptTest, OnePanelShowsTheFiveSlotsInTurnAfterMoreThanTenSeconds) {
  TestWorld aw{AdsOptions()};
  aw.LoadScenes({{"Home", ControllerScene(Panel("Promo", false))}});
  aw.Frames(1);
  EXPECT_EQ(Picture("Promo"), "Ads/Box/Brelomi");
  const char* expected[] = {"Tovika", "Lumzer", "Garvondel", "Quolvane", "Brelomi", "Tovika"};
  double t = 0;
  for (const char* name : expected) {
    aw.device().now = t + 10;
    aw.Frames(2);
    EXPECT_NE(Picture("Promo"), std::string("Ads/Box/") + name) << "exactly 10 s is not more than 10";
    aw.device().now = t += 10.25;  // sums exact in binary, so the edge is exact
    aw.Frames(2);
    EXPECT_EQ(Picture("Promo"), std::string("Ads/Box/") + name);
  }
  EXPECT_EQ(AdsCustomScript::rotateAds, 1);
}

TEST(AdsCustomScriptTest, PanelsShareTheCounterInASceneAndAcrossScenes) {
  PassConfirmations gatePassed;  // the pages behind the grown-ups' gate
  TestWorld aw{AdsOptions()};
  aw.LoadScenes({{"Home", ControllerScene(Panel("Box", false) + ",\n" + Panel("Strip", true))},
                 {"Menu", ControllerScene(Panel("Box", false))}});
  aw.Frames(1);
  EXPECT_EQ(Picture("Box"), "Ads/Box/Brelomi");
  EXPECT_EQ(Picture("Strip"), "Ads/Banner/Tovika");
  // Either panel opens the page of the slot shown last, by whichever panel.
  SceneObject::Find("Box")->Get<Button>()->Click();
  EXPECT_EQ(aw.world().openedAddresses().back(), settings::kUrlAppTovika);

  aw.device().now = 10.5;
  aw.Frames(2);  // both rotate: the counter runs twice as fast
  EXPECT_EQ(AdsCustomScript::rotateAds, 3);
  aw.Go("Menu", 1);
  EXPECT_EQ(Picture("Box"), "Ads/Box/Quolvane") << "the next scene goes on from the last slot shown";
}

TEST(AdsCustomScriptTest, EachSlotOpensItsPage) {
  PassConfirmations gatePassed;
  TestWorld aw{AdsOptions()};
  aw.LoadScenes({{"Home", ControllerScene(Panel("Promo", false))}});
  aw.Frames(1);
  auto* panel = SceneObject::Find("Promo")->Get<AdsCustomScript>();
  const std::pair<int, const char*> cases[] = {{-1, settings::kUrlWebsite},      {0, settings::kUrlAppBrelomi},
                                               {1, settings::kUrlAppTovika},     {2, settings::kUrlAppLumzer},
                                               {3, settings::kUrlAppGarvondel},  {4, settings::kUrlWebsite}};
  for (const auto& [slot, page] : cases) {
    AdsCustomScript::rotateAds = slot;
    panel->Button_Ads_Click();
    ASSERT_FALSE(aw.world().openedAddresses().empty());
    EXPECT_EQ(aw.world().openedAddresses().back(), page) << "slot " << slot;
  }
}

}  // namespace
}  // namespace hj::test::ads
