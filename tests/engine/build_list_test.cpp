#include "engine/build_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/world.h"
#include "probe.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kGood = R"({"objects": [{"name": "Here", "components": [{"type": "Probe"}]}]})";
constexpr const char* kBroken = R"({"objects": [{"name": "a", "components": [{"type": "Probe", "colour": 1}]}]})";

// A build list folder: its list file, and one file a scene.
fs::path Folder(const std::vector<std::pair<std::string, std::string>>& scenes, const std::string& list) {
  fs::path dir = TempPath("_scenes");
  fs::create_directories(dir);
  WriteText((dir / "build.json").string(), list);
  for (const auto& [name, json] : scenes) WriteText((dir / (name + ".json")).string(), json);
  return dir;
}

TEST(BuildList, NamesItsScenesAndReadsEachWhenFirstWanted) {
  RegisterProbe(Registry());
  const fs::path dir = Folder({{"Home", kGood}, {"Broken", kBroken}, {"Other", kGood}},
                              R"({"scenes": ["Home", "Broken", "Other"]})");
  BuildList list = BuildList::Read((dir / "build.json").string(), Registry());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].name, "Broken");
  EXPECT_EQ(list[1].file, (dir / "Broken.json").string());
  EXPECT_EQ(list.Find("Other"), 2);
  EXPECT_EQ(list.Find("Nowhere"), -1);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list.Ready(i), nullptr) << "read before it was wanted";

  EXPECT_EQ(list.Scene(0).objects.at(0).name, "Here");
  EXPECT_NE(list.Ready(0), nullptr);
  EXPECT_EQ(list.ReadyByFile((dir / "Home.json").string()), list.Ready(0));
  EXPECT_EQ(list.ReadyByFile((dir / "Other.json").string()), nullptr);

  // A broken file: its own message, the same each time it is wanted.
  std::string first;
  try {
    list.Scene(1);
    FAIL() << "a broken scene was read";
  } catch (const SceneError& e) {
    first = e.what();
  }
  EXPECT_EQ(first.rfind((dir / "Broken.json").string() + ": /objects/0/components/0/colour: ", 0), 0u) << first;
  EXPECT_THROW(list.Scene(1), SceneError);
  EXPECT_EQ(list.Ready(1), nullptr);

  // The check reads what is left (Other), keeps none of it, and says nothing
  // twice: Broken was refused already.
  EXPECT_TRUE(list.CheckUnread().empty());
  EXPECT_EQ(list.Ready(2), nullptr);
}

TEST(BuildList, TheCheckSaysEveryRefusedFileOnce) {
  RegisterProbe(Registry());
  const fs::path dir = Folder({{"Home", kGood}, {"A", kBroken}, {"B", "{\"objects\": [}"}},
                              R"({"scenes": ["Home", "A", "B"]})");
  BuildList list = BuildList::Read((dir / "build.json").string(), Registry());
  list.Scene(0);
  const auto refused = list.CheckUnread();
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].rfind((dir / "A.json").string() + ": ", 0), 0u) << refused[0];
  EXPECT_EQ(refused[1].rfind((dir / "B.json").string() + ": ", 0), 0u) << refused[1];
  EXPECT_TRUE(list.CheckUnread().empty());
  EXPECT_THROW(list.Scene(2), SceneError);
  EXPECT_NE(list.Ready(0), nullptr) << "home stays read";
}

TEST(BuildList, TheListItselfIsCheckedWhenRead) {
  struct Case {
    const char* list;
    const char* says;
  };
  const Case cases[] = {
      {R"({"scenes": ["Home", "Missing"]})", "Missing.json: not a readable file"},
      {R"({"scenes": ["Home", "Home"]})", "/scenes/1: scene \"Home\" is listed twice"},
      {R"({"scenes": ["../Home"]})", "/scenes/0: expected a plain scene name"},
      {R"({"scenes": []})", "the build list needs at least the home scene"},
      {R"({"scene": ["Home"]})", "/scenes: expected a list of scene names"},
  };
  for (const auto& c : cases) {
    const fs::path dir = Folder({{"Home", kGood}}, c.list);
    try {
      BuildList::Read((dir / "build.json").string(), Registry());
      ADD_FAILURE() << "accepted: " << c.list;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(BuildList, PutTakesTheNamesakesPlaceOrJoinsTheEnd) {
  BuildList list({SceneFile{"A", "a.json", {}, {}, {}}, SceneFile{"B", "b.json", {}, {}, {}}});
  SceneFile other{"B", "elsewhere/B.json", {}, {}, {}};
  EXPECT_EQ(list.Put(other), 1u);
  EXPECT_EQ(list[1].file, "elsewhere/B.json");
  EXPECT_EQ(list.Put(SceneFile{"C", "c.json", {}, {}, {}}), 2u);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(&list.Scene(2), list.Ready(2));
}

TEST(BuildList, ARefusedSceneLeavesTheShownOneWhole) {
  RegisterProbe(Registry());
  const fs::path dir = Folder({{"Home", kGood}, {"Broken", kBroken}}, R"({"scenes": ["Home", "Broken"]})");
  TestWorld tw;
  std::vector<std::string> said;
  tw.world().SetSceneRefusedHandler([&](const std::string& why) { said.push_back(why); });
  tw.world().SetBuildList(BuildList::Read((dir / "build.json").string(), Registry()));
  tw.world().LoadSceneNow(0);
  tw.Frames(1);
  SceneObject* here = SceneObject::Find("Here");
  ASSERT_NE(here, nullptr);

  tw.Go("Broken", 1);
  EXPECT_EQ(tw.world().activeScene().name, "Home");
  EXPECT_EQ(SceneObject::Find("Here"), here) << "the shown scene was torn down";
  EXPECT_EQ(SceneObject::Find("a"), nullptr);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("Broken.json: /objects/0/components/0/colour"), std::string::npos) << said[0];
  ASSERT_FALSE(tw.world().log().empty());
  EXPECT_TRUE(tw.world().log().back().error);
  EXPECT_EQ(tw.world().log().back().text, said[0]);

  tw.Go(0, 1);  // and the app goes on
  EXPECT_EQ(tw.world().activeScene().name, "Home");
}

}  // namespace
}  // namespace hj::test
