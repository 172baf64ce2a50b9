// Lifetimes: an object goes its lifetime of game time after it starts; a
// lifetime of 0 in the frame of its start.
#include <gtest/gtest.h>

#include "decor_fixture.h"

namespace hj::test::decor {
namespace {

using DestroyByTimeTest = DecorTest;

TEST_F(DestroyByTimeTest, GoesItsLifetimeAfterItsStart) {
  struct Case {
    float lifetime;
    int framesSeen;  // frames after which it is still there
  } cases[] = {{0.0f, 0}, {0.5f, 30}, {1.0f, 60}};
  for (const auto& c : cases) {
    GameController::ResetSharedState();
    TestWorld tw;
    tw.LoadScenes({{"S", Scene({R"({"name": "Short", "components": [{"type": "DestroyByTime", "lifetime": )" +
                                std::to_string(c.lifetime) + "}]}"})}});
    Ref<SceneObject> obj(SceneObject::Find("Short")->shared());
    int seen = 0;
    for (int f = 0; f < 120 && obj; ++f) {
      tw.Frames(1);
      if (obj) ++seen;
    }
    EXPECT_FALSE(obj) << "lifetime " << c.lifetime;
    EXPECT_EQ(seen, c.framesSeen) << "lifetime " << c.lifetime;
  }
}

}  // namespace
}  // namespace hj::test::decor
