// The reading turns' touch target hands its choice over through the
// controller's shared state, with or without a controller in the scene.
#include "activities/training_controller.h"
#include "quiz_fixture.h"

namespace hj::test::activities {
namespace {

class TrainingControllerTest : public ControllerTest {};

std::string TargetObjects() {
  return R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true}]},
    {"name": "Target", "components": [{"type": "CollisionBox", "size": [2, 2, 1]},
      {"type": "TrainingController", "idxController": 5}]})";
}

TEST_F(TrainingControllerTest, TouchSetsIsAnsweredAndPictureIndex) {
  const std::pair<const char*, std::string> cases[] = {
      {"with a controller", ControllerScene(TargetObjects())},
      {"without one", "{\"objects\": [" + TargetObjects() + "]}"},
  };
  for (const auto& [what, scene] : cases) {
    SCOPED_TRACE(what);
    GameController::ResetSharedState();
    TestWorld tw;
    tw.LoadScenes({{"TrainingScene", scene}});
    tw.Frames(1);
    ASSERT_FALSE(GameController::IsAnswered());
    tw.TapObject("Target");
    EXPECT_TRUE(GameController::IsAnswered());
    EXPECT_EQ(GameController::PictureIndex(), 5);
    // The fallback controller made for the target is detached: no creation counted.
    EXPECT_EQ(GameController::ReloadTime(), SceneController(tw.world()) ? 1 : 0);
  }
}

}  // namespace
}  // namespace hj::test::activities
