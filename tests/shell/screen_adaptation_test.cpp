// Fitting tagged objects to the camera's shape, and telling a phone from a
// tablet.
#include <cmath>
#include <limits>
#include <string>

#include "shell/device_type_checker.h"
#include "shell/transform_resolution.h"
#include "shell_fixture.h"

namespace hj::test::shell {
namespace {

std::string Objects(bool camera = true) {
  return std::string(camera ? R"({"name": "Camera", "components": [{"type": "Camera", "isMain": true}]},)" : "") + R"(
    {"name": "Fit", "components": [{"type": "TransformResolution"}]},
    {"name": "Size", "tag": "ScaleSize", "position": [5, 2, 0]},
    {"name": "Pos", "tag": "ScalePosition", "position": [5, 2, 0], "scale": [2, 3, 4]},
    {"name": "Plain", "position": [5, 2, 0]},
    {"name": "Hidden", "tag": "ScalePosition", "active": false, "position": [5, 2, 0]})";
}

std::string SceneOf(const std::string& objects) {
  return R"({"objects": [{"name": "GameController", "tag": "GameController",
    "components": [{"type": "GameController"}, {"type": "AudioSource"}]},)" + objects + "]}";
}

struct AspectCase {
  const char* what;
  int width, height;
  float sx, sy, px;
};

class TransformResolutionTest : public ShellTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(TransformResolutionTest, TaggedObjectsAreFittedToTheCameraShape) {
  const AspectCase& c = GetParam();
  TestWorld tw(c.width, c.height);
  tw.LoadScenes({{"FitScene", SceneOf(Objects())}});
  auto* size = tw.world().FindObject("Size");
  auto* pos = tw.world().FindObject("Pos");
  EXPECT_EQ(size->localScale(), (Vector3{c.sx, c.sy, 1}));
  EXPECT_EQ(size->position(), (Vector3{5, 2, 0}));  // only scaled
  EXPECT_EQ(pos->localScale(), (Vector3{2 * c.sx, 3 * c.sy, 4}));
  EXPECT_EQ(pos->position(), (Vector3{5 * c.px, 2, 0}));
  // Untagged and inactive objects are left alone.
  EXPECT_EQ(tw.world().FindObject("Plain")->localScale(), (Vector3{1, 1, 1}));
  for (const auto& o : tw.world().objects())
    if (o->name() == "Hidden") {
      EXPECT_EQ(o->localScale(), (Vector3{1, 1, 1}));
      EXPECT_EQ(o->position(), (Vector3{5, 2, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Aspects, TransformResolutionTest,
    ::testing::Values(AspectCase{"Wide16by9", 1280, 720, 0.92f, 1, 1},
                      AspectCase{"Exactly1_7", 850, 500, 0.92f, 1, 1},
                      AspectCase{"Just below 1.7", 849, 500, 1, 0.92f, 0.81f},
                      AspectCase{"Sixteen by ten", 1280, 800, 1, 0.92f, 0.81f},
                      AspectCase{"Exactly 1.5", 720, 480, 1, 0.92f, 0.81f},
                      AspectCase{"Just below 1.5", 719, 480, 1, 0.82f, 0.71f},
                      AspectCase{"Four by three", 1024, 768, 1, 0.82f, 0.71f},
                      // A portrait window letterboxes the scene: the camera
                      // shows the 480 x 288 band, 800:480 like the reference.
                      AspectCase{"Portrait", 480, 800, 1, 0.92f, 0.81f}),
    [](const auto& info) {
      std::string n;
      for (char ch : std::string(info.param.what))
        if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
      return n;
    });

TEST_F(ShellTest, TransformResolutionWithoutACameraOrAViewDoesNothing) {
  struct Case {
    const char* what;
    bool camera;
    int width, height;
  } cases[] = {{"no camera", false, 1280, 720}, {"zero height", true, 800, 0}, {"zero width", true, 0, 480}};
  for (const auto& c : cases) {
    TestWorld tw;
    tw.device().SetScreen(c.width, c.height, 160);
    tw.LoadScenes({{"FitScene", SceneOf(Objects(c.camera))}});
    EXPECT_EQ(tw.world().FindObject("Size")->localScale(), (Vector3{1, 1, 1})) << c.what;
    EXPECT_EQ(tw.world().FindObject("Pos")->position(), (Vector3{5, 2, 0})) << c.what;
  }
}

TEST_F(ShellTest, EveryFittingPassAppliesItsFactorsAgain) {
  TestWorld tw(1280, 720);
  tw.LoadScenes({{"FitScene", SceneOf(Objects() + R"(, {"name": "Fit2", "components": [{"type": "TransformResolution"}]})")}});
  EXPECT_EQ(tw.world().FindObject("Size")->localScale(), (Vector3{0.92f * 0.92f, 1, 1}));
}

struct DeviceCase {
  const char* what;
  int width, height;
  float dpi;
  DeviceType expected;
};

TEST_F(ShellTest, DeviceTypeFollowsTheDiagonalAndTheSideRatio) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const DeviceCase cases[] = {
      {"long phone, big diagonal", 1440, 3200, 300, DeviceType::Phone},
      {"the same in landscape", 3200, 1440, 300, DeviceType::Phone},
      {"tablet", 2048, 1536, 264, DeviceType::Tablet},
      {"the same in portrait", 1536, 2048, 264, DeviceType::Tablet},
      {"small phone", 1280, 720, 320, DeviceType::Phone},
      {"diagonal exactly 6.5 inches", 832, 624, 160, DeviceType::Phone},
      {"diagonal just over 6.5 inches", 834, 626, 160, DeviceType::Tablet},
      {"sides just under 2:1", 1999, 1000, 100, DeviceType::Tablet},
      {"sides exactly 2:1", 2000, 1000, 100, DeviceType::Phone},
      {"the headless default", 800, 480, 160, DeviceType::Phone},
      {"no density", 2048, 1536, 0, DeviceType::Phone},
      {"negative density", 2048, 1536, -264, DeviceType::Phone},
      {"density not a number", 2048, 1536, nan, DeviceType::Phone},
      {"zero width", 0, 1536, 264, DeviceType::Phone},
      {"zero height", 2048, 0, 264, DeviceType::Phone},
  };
  TestWorld tw;
  for (const auto& c : cases) {
    tw.device().SetScreen(c.width, c.height, c.dpi);
    EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace hj::test::shell
