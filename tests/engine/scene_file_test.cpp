#include <gtest/gtest.h>

#include "platform/gui_grid.h"

#include <filesystem>
#include <fstream>

#include "engine/scene_file.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

struct BadScene {
  const char* json;
  const char* where;     // JSON path in the message
  const char* expected;  // what the message says
};

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithFilePathAndExpectation) {
  RegisterProbe(Registry());
  const auto& c = GetParam();
  try {
    ParseScene(nlohmann::json::parse(c.json), "Bad", "scenes/Bad.json", Registry());
    FAIL() << "accepted: " << c.json;
  } catch (const SceneError& e) {
    std::string m = e.what();
    EXPECT_EQ(m.rfind("scenes/Bad.json: ", 0), 0u) << m;
    EXPECT_NE(m.find(c.where), std::string::npos) << m;
    EXPECT_NE(m.find(c.expected), std::string::npos) << m;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{R"([1, 2])", ": /: ", "expected a scene object"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type",
                 "unknown component \"Nope\""},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe", "colour": 1}]}]})",
                 "/objects/0/components/0/colour", "Probe has no field \"colour\""},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "AudioSource", "loop": "yes"}]}]})",
                 "/objects/0/components/0/loop", "expected true or false"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Camera", "halfHeight": "big"}]}]})",
                 "/objects/0/components/0/halfHeight", "expected a number"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe", "other": "ghost"}]}]})",
                 "/objects/0/components/0/other", "no object named \"ghost\""},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Button", "onPress": [
                     {"target": "a", "component": "Probe", "operation": "Bump"}]}]}]})",
                 "/objects/0/components/0/onPress/0/target", "has no Probe"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe"}, {"type": "Button", "onPress": [
                     {"target": "a", "component": "Probe", "operation": "Jump"}]}]}]})",
                 "/objects/0/components/1/onPress/0/operation", "Probe has no operation \"Jump\""},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe"}, {"type": "Button", "onPress": [
                     {"target": "a", "component": "Probe", "operation": "Add", "argument": "two"}]}]}]})",
                 "/objects/0/components/1/onPress/0/argument", "expected an int argument for Add"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Image", "sprite": "../../etc/passwd"}]}]})",
                 "/objects/0/components/0/sprite", "inside the resource store"},
        BadScene{R"({"objects": [{"name": "a", "position": [1]}]})", "/objects/0/position", "expected [x, y, z]"},
        BadScene{R"({"objects": [{"components": []}]})", "/objects/0/name", "needs a name"},
        BadScene{R"({"objects": [{"name": "a", "colour": 3}]})", "/objects/0/colour", "unknown key of an object"},
        BadScene{R"({"objects": [], "extra": 1})", "/extra", "unknown key of a scene"}));

TEST(SceneFileTest, BrokenJsonNamesTheFileAndPosition) {
  auto dir = std::filesystem::temp_directory_path() / "hj_scene_test";
  std::filesystem::create_directories(dir);
  auto file = (dir / "Broken.json").string();
  {
    std::ofstream(file) << "{\"objects\": [\n  {\"name\": \"a\",,}\n]}";
  }
  try {
    LoadSceneFile(file, Registry());
    FAIL();
  } catch (const SceneError& e) {
    std::string m = e.what();
    EXPECT_EQ(m.rfind(file + ": ", 0), 0u) << m;
    EXPECT_NE(m.find("line 2"), std::string::npos) << m;
  }
}

TEST(SceneFileTest, ButtonBindingsCallTheOperationWithItsArgument) {
  RegisterProbe(Registry());
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "p", "components": [{"type": "Probe"}]},
      {"name": "b", "components": [{"type": "InterfaceRect", "anchor": [0, 0], "position": [50, 50], "size": [100, 100]},
        {"type": "Button", "onPress": [{"target": "p", "component": "Probe", "operation": "Add", "argument": 5}]}]}]})"}});
  tw.Frames(1);
  auto* probe = SceneObject::Find("p")->Get<Probe>();
  int before = probe->counter;
  tw.Tap(50, 50);  // two frames: press, then release over the button
  EXPECT_EQ(probe->counter, before + 2 + 5);
  // A press that is released elsewhere does not click.
  tw.world().QueueInput({InputEvent::Kind::PointerDown, 50, 50, 0});
  tw.Frames(1);
  tw.world().QueueInput({InputEvent::Kind::PointerUp, 400, 400, 0});
  tw.Frames(1);
  EXPECT_EQ(probe->counter, before + 4 + 5);
}

TEST(SceneFileTest, EveryBundledSceneLoadsAndRuns) {
  auto scenes = LoadBuildList(std::string(HJ_SOURCE_SCENES) + "/build.json", Registry());
  ASSERT_FALSE(scenes.empty());
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    TestWorld tw;
    tw.world().SetBuildList(scenes);
    tw.world().LoadSceneNow(static_cast<int>(i));
    tw.Frames(3);
    for (const auto& l : tw.world().log()) EXPECT_FALSE(l.error) << scenes[i].name << ": " << l.text;
  }
}

TEST(SceneFileTest, TemplatesAndSkinsComeFromTheSharedFileByName) {
  auto scenes = LoadBuildList(HJ_TEST_FIXTURES "/shared/build.json", Registry());
  ASSERT_EQ(scenes.size(), 2u);
  for (const auto& s : scenes) EXPECT_EQ(s.templates.count("Star"), 1u) << s.name;
  EXPECT_EQ(scenes[1].templates.count("Own"), 1u);
  TestWorld tw;
  tw.world().SetBuildList(scenes);
  tw.world().LoadSceneNow(0);
  auto* grid = SceneObject::Find("Grid")->Get<GuiButtonGrid>();
  ASSERT_TRUE(grid->skin);
  EXPECT_EQ(grid->skin->GetStyle("button").padding, 6);
  SceneObject* star = SceneObject::Spawn(scenes[0].templates.at("Star"), {1, 2, 0});
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->localScale(), (Vector3{2, 2, 1}));

  SharedDefs shared = ParseShared(nlohmann::json::parse(R"({"skins": {"Board": {"styles": []}}})"), "shared.json", Registry());
  try {
    ParseScene(nlohmann::json::parse(R"({"objects": [{"name": "G", "components": [{"type": "GuiButtonGrid", "skin": "Nope"}]}]})"),
               "S", "S.json", Registry(), &shared);
    ADD_FAILURE() << "an unknown skin name was accepted";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("S.json: /objects/0/components/0/skin: no skin named \"Nope\""), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace hj::test
