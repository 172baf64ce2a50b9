// Practice, quiz and training ask for pictures under upper-case item names; the store's
// files are lower case. The engine's lookup must find them anyway, and only them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/game_controller.h"
#include "engine/resource_store.h"
#include "store_files.h"

namespace hj::test::assets {
namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

class StoreCase : public ::testing::Test {
 protected:
  void TearDown() override { GameController::ResetSharedState(); }
  ResourceStore store_{StoreRoot()};
};

TEST_F(StoreCase, UpperCaseItemNamesFindTheLowerCasePictures) {
  auto gc = std::make_shared<GameController>();
  int checked = 0;
  for (int category = 0; category <= 11; ++category) {
    GameController::SetCategory(category);
    for (const auto& name : gc->GetObjects()) {
      const std::string asked = gc->getPicturePath(0) + Upper(name);
      SCOPED_TRACE(asked);
      auto found = store_.Resolve(asked, ResourceKind::Sprite);
      auto exact = store_.Resolve(gc->getPicturePath(0) + name, ResourceKind::Sprite);
      ASSERT_TRUE(exact.has_value());
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, *exact);
      EXPECT_TRUE(store_.Resolve(asked, ResourceKind::Texture).has_value());
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(StoreCase, CaseIsIgnoredOnTheWholePathButNothingElseIs) {
  struct Case {
    const char* asked;
    ResourceKind kind;
    const char* file;  // nullptr: nothing
  };
  const Case cases[] = {
      {"Pictures/aiu_green/BA", ResourceKind::Sprite, "Pictures/aiu_green/ba.png"},
      {"PICTURES/SUKUN_GREEN/BB", ResourceKind::Sprite, "Pictures/sukun_green/bb.png"},
      {"sounds/alphabets/ALIF", ResourceKind::AudioClip, "Sounds/Alphabets/alif.ogg"},
      {"audio/soundwin", ResourceKind::AudioClip, "Audio/SoundWin.ogg"},
      {"ads/banner/brelomi", ResourceKind::Sprite, "Ads/Banner/Brelomi.png"},
      {"Pictures/aiu_green/BA", ResourceKind::AudioClip, nullptr},  // a picture is not a clip
      {"Sounds/fathah/BA", ResourceKind::Sprite, nullptr},          // nor a clip a picture
      {"Pictures/aiu_green/BAA", ResourceKind::Sprite, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    auto found = store_.Resolve(c.asked, c.kind);
    if (!c.file) {
      EXPECT_FALSE(found.has_value()) << *found;
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::filesystem::relative(*found, store_.root()).generic_string(), c.file);
  }
}

}  // namespace
}  // namespace hj::test::assets
