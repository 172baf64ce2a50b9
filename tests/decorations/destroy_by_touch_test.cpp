// Touched objects go and leave their effect where they were, turned as they
// were; without an effect they only go.
#include <gtest/gtest.h>

#include "decor_fixture.h"

namespace hj::test::decor {
namespace {

using DestroyByTouchTest = DecorTest;

TEST_F(DestroyByTouchTest, LeavesItsEffectInItsPlaceAndGoes) {
  for (bool withEffect : {true, false}) {
    GameController::ResetSharedState();
    TestWorld tw;
    tw.LoadScenes({{"S", Scene({R"({"name": "Balloon", "position": [2, -1, 1], "rotation": [0, 0, 30],
        "components": [{"type": "CollisionQuad"}, {"type": "DestroyByTouch")" +
                                    std::string(withEffect ? R"(, "explosion": "Puff")" : "") + "}]}"},
                               R"("Puff": {"name": "Puff", "position": [9, 9, 9]})")}});
    tw.Frames(1);
    Vector3 s = ScreenOf({2, -1, 1});
    tw.Tap(s.x, s.y);
    EXPECT_EQ(SceneObject::Find("Balloon"), nullptr) << withEffect;
    auto puffs = AllNamed("Puff");
    if (!withEffect) {
      EXPECT_TRUE(puffs.empty());
      continue;
    }
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0]->position(), (Vector3{2, -1, 1}));
    EXPECT_EQ(puffs[0]->rotation(), (Vector3{0, 0, 30}));
  }
}

TEST_F(DestroyByTouchTest, ATouchBesideItLeavesItAlone) {
  TestWorld tw;
  tw.LoadScenes({{"S", Scene({R"({"name": "Balloon", "components": [{"type": "CollisionQuad"},
      {"type": "DestroyByTouch"}]})"})}});
  tw.Frames(1);
  tw.Tap(100, 100);
  EXPECT_NE(SceneObject::Find("Balloon"), nullptr);
}

}  // namespace
}  // namespace hj::test::decor
