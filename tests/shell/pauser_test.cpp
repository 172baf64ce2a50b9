// Pausing game time with the P key.
#include "shell/pauser.h"
#include "shell_fixture.h"

namespace hj::test::shell {
namespace {

class PauserTest : public ShellTest {
 protected:
  void Start(int scene = 0) {
    sw.LoadScenes({{"PlayScene", Scene(R"({"name": "Pauser", "components": [{"type": "Pauser"}]})")},
                   {"NoPauseScene", Scene()},
                   {"OtherPauseScene", Scene(R"({"name": "Pauser", "components": [{"type": "Pauser"}]})")}},
                  scene);
    sw.Frames(1);
  }
  float Scale() { return sw.world().timeScale(); }
  // Whether game time moves over a few frames.
  bool TimeMoves() {
    double before = sw.world().gameSeconds();
    sw.Frames(3);
    return sw.world().gameSeconds() > before;
  }

  TestWorld sw;
};

TEST_F(PauserTest, ReleasingPTogglesAndHoldingItDoesNot) {
  Start();
  sw.KeyDown(Key::P);
  sw.Frames(1);
  for (int i = 0; i < 10; ++i) {  // held, with the keyboard's repeats
    sw.KeyDown(Key::P);
    sw.Frames(1);
  }
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_TRUE(TimeMoves());

  sw.KeyUp(Key::P);
  sw.Frames(1);
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_FALSE(TimeMoves());

  sw.KeyDown(Key::P);
  sw.Frames(1);
  EXPECT_EQ(Scale(), 0.0f);  // still paused while the key is down
  sw.KeyUp(Key::P);
  sw.Frames(1);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_TRUE(TimeMoves());
}

TEST_F(PauserTest, EveryFrameItHoldsItsOwnTimeScale) {
  Start();
  struct Case {
    bool paused;
    float setElsewhere, after;
  } cases[] = {{false, 0.3f, 1.0f}, {false, 0.0f, 1.0f}, {true, 0.7f, 0.0f}, {true, 1.0f, 0.0f}};
  for (const auto& c : cases) {
    if ((Scale() == 0.0f) != c.paused) sw.PressKey(Key::P);
    sw.world().SetTimeScale(c.setElsewhere);
    sw.Frames(1);
    EXPECT_EQ(Scale(), c.after) << "paused " << c.paused << ", set to " << c.setElsewhere;
  }
}

TEST_F(PauserTest, LeavingTheSceneWhilePausedDoesNotFreezeTheNextOne) {
  Start();
  sw.PressKey(Key::P);
  ASSERT_EQ(Scale(), 0.0f);
  sw.Go(1);  // a scene without a pause control
  EXPECT_EQ(sw.world().activeScene().name, "NoPauseScene");
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_TRUE(TimeMoves());

  // A scene with a pause control of its own starts unpaused.
  sw.Go(2);
  sw.Frames(1);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(PauserTest, LeavingUnpausedLeavesAnotherTimeScaleAlone) {
  Start();
  sw.world().SetTimeScale(0.5f);  // set elsewhere, between frames
  sw.world().LoadSceneNow(1);
  EXPECT_EQ(Scale(), 0.5f);
}

}  // namespace
}  // namespace hj::test::shell
