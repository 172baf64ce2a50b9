// The touch toy: glides towards the touched point, slowing, never past it; a
// new touch replaces the glide; a large enough rate arrives in one frame.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "decorations/move_to_click_position.h"

namespace hj::test::decor {
namespace {

std::string Toy(float smoothing) {
  return R"({"name": "Toy", "components": [{"type": "CollisionQuad", "size": [4, 4]},
      {"type": "MoveToClickPosition", "smoothing": )" + std::to_string(smoothing) + "}]}";
}

using MoveToClickPositionTest = DecorTest;

TEST_F(MoveToClickPositionTest, GlidesStraightToTheTouchedPointWithoutOvershoot) {
  TestWorld tw;
  tw.LoadScenes({{"S", Scene({Toy(7)})}});
  tw.Frames(1);
  SceneObject* toy = SceneObject::Find("Toy");
  const Vector3 aim{1.5f, 1.0f, 0};
  Vector3 s = ScreenOf(aim);
  tw.Tap(s.x, s.y);
  auto* m = toy->Get<MoveToClickPosition>();
  EXPECT_NEAR(m->target.x, 1.5f, 1e-4f);
  EXPECT_NEAR(m->target.y, 1.0f, 1e-4f);
  EXPECT_NEAR(m->target.z, 0.0f, 1e-4f);
  float lastDistance = Vector3::Distance(toy->position(), m->target);
  ASSERT_GT(lastDistance, 0.05f);
  int frames = 0;
  while (Vector3::Distance(toy->position(), m->target) > 0.05f && frames < 300) {
    tw.Frames(1);
    ++frames;
    Vector3 p = toy->position();
    const float d = Vector3::Distance(p, m->target);
    EXPECT_LT(d, lastDistance) << "frame " << frames;
    EXPECT_LE(p.x, m->target.x) << "past the point, frame " << frames;
    EXPECT_LE(p.y, m->target.y) << "past the point, frame " << frames;
    // On the straight line from the start.
    EXPECT_NEAR(p.y * m->target.x, p.x * m->target.y, 1e-4f);
    lastDistance = d;
  }
  EXPECT_LT(frames, 300) << "never arrived";
  EXPECT_GT(frames, 10) << "slows as it nears the point";
  // Arrived: it stays.
  const Vector3 rest = toy->position();
  tw.Frames(30);
  EXPECT_EQ(toy->position(), rest);
}

TEST_F(MoveToClickPositionTest, ATouchDuringAGlideReplacesItsTarget) {
  TestWorld tw;
  tw.LoadScenes({{"S", Scene({Toy(4)})}});
  tw.Frames(1);
  SceneObject* toy = SceneObject::Find("Toy");
  Vector3 s = ScreenOf({1.8f, 1.8f, 0});
  tw.Tap(s.x, s.y);
  tw.Frames(5);
  // Touch the toy again, on its lower left, while it is still gliding.
  const Vector3 second = toy->position() + Vector3{-1.5f, -1.5f, 0};
  s = ScreenOf(second);
  tw.Tap(s.x, s.y);
  auto* m = toy->Get<MoveToClickPosition>();
  EXPECT_NEAR(m->target.x, second.x, 1e-3f);
  EXPECT_NEAR(m->target.y, second.y, 1e-3f);
  tw.Frames(240);
  EXPECT_LE(Vector3::Distance(toy->position(), second), 0.05f) << "only the new glide runs";
}

TEST_F(MoveToClickPositionTest, ARateOfOneFrameArrivesAtOnce) {
  TestWorld tw;
  tw.LoadScenes({{"S", Scene({Toy(60)})}});  // 60 x 1/60 s = 1
  tw.Frames(1);
  SceneObject* toy = SceneObject::Find("Toy");
  Vector3 s = ScreenOf({-1.0f, 0.5f, 0});
  tw.world().QueueInput({InputEvent::Kind::PointerMove, s.x, s.y, 0});
  tw.world().QueueInput({InputEvent::Kind::PointerDown, s.x, s.y, 0});
  tw.Frames(1);
  EXPECT_NEAR(toy->position().x, -1.0f, 1e-4f);
  EXPECT_NEAR(toy->position().y, 0.5f, 1e-4f);
}

TEST_F(MoveToClickPositionTest, ATouchElsewhereChangesNothing) {
  TestWorld tw;
  tw.LoadScenes({{"S", Scene({Toy(7)})}});
  tw.Frames(1);
  tw.Tap(20, 20);
  tw.Frames(10);
  SceneObject* toy = SceneObject::Find("Toy");
  EXPECT_EQ(toy->position(), (Vector3{0, 0, 0}));
  EXPECT_EQ(toy->Get<MoveToClickPosition>()->target, (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace hj::test::decor
