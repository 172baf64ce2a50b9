/*
 * Loads small scenes written as JSON strings into a test world and checks when things happen:
 * component events, scene switches, destruction, activation and held confirmations. A test usually
 * makes a request, steps whole frames, then looks objects up by name or compares the recorded
 * events. The event list is shared by the tests, so the fixture empties it before each one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene_file.h"
#include "platform/application.h"
#include "platform/ui.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

// The extra text lands right after the label's closing quote, so it must bring its own leading
// comma, as in `, "other": "two"`. Nothing is escaped, so names and labels must be plain text.
std::string Obj(const std::string& name, const std::string& label, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Probe", "label": ")" + label + "\"" + extra + "}]}";
}
std::string Scene(const std::vector<std::string>& objs) {
  std::string s = R"({"objects": [)";
  // The comma goes before every entry but the first, so an empty list still gives a valid empty
  // array.
  for (std::size_t i = 0; i < objs.size(); ++i) s += (i ? "," : "") + objs[i];
  return s + "]}";
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe(Registry());
    Events().clear();
  }
};

TEST_F(WorldTest, LoadCreatesInFileOrderThenNotifiesThenStarts) {
  TestWorld tw;
  tw.LoadScenes({{"A", Scene({Obj("one", "a"), Obj("two", "b")})}});
  // Awake and enable run object by object, while the loaded notice waits until both objects exist.
  // No start appears yet, because it needs a frame.
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "a.loaded:A",
                                                "b.loaded:A"}));
  Events().clear();
  tw.Frames(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.start", "b.start"}));
}

TEST_F(WorldTest, LoadIsDeferredToTheEndOfTheFrameAndTheLastRequestWins) {
  TestWorld tw;
  tw.LoadScenes({{"A", Scene({Obj("one", "a")})}, {"B", Scene({Obj("two", "b")})}, {"C", Scene({Obj("three", "c")})}});
  tw.Frames(1);
  // Both requests only wait, so A is still active right after them. Index 2 is C, which replaces
  // the waiting B when the frame ends.
  Scenes::Load("B");
  Scenes::Load(2);
  EXPECT_EQ(Scenes::Active().name, "A");
  tw.Frames(1);
  EXPECT_EQ(Scenes::Active().name, "C");
  EXPECT_EQ(Scenes::Active().buildIndex, 2);
  EXPECT_EQ(SceneObject::Find("one"), nullptr);
  EXPECT_NE(SceneObject::Find("three"), nullptr);
}

TEST_F(WorldTest, UnknownSceneNamesAndIndicesAreIgnored) {
  TestWorld tw;
  tw.world().SetDebugLogging(true);
  tw.LoadScenes({{"A", Scene({Obj("one", "a")})}});
  // Neither request matches the one-scene list, so A stays. Each leaves a log entry, in the order
  // of the calls, which is why the name is looked for in the first.
  Scenes::Load("Nowhere");
  Scenes::Load(7);
  tw.Frames(1);
  EXPECT_EQ(Scenes::Active().name, "A");
  ASSERT_GE(tw.world().log().size(), 2u);
  EXPECT_NE(tw.world().log()[0].text.find("Nowhere"), std::string::npos);
}

TEST_F(WorldTest, SurvivorsKeepTheirWholeHierarchyAcrossLoads) {
  TestWorld tw;
  std::string a = R"({"objects": [{"name": "root", "children": [{"name": "child", "components": [{"type": "Probe", "label": "kid"}]}]},
                                   {"name": "plain"}]})";
  tw.LoadScenes({{"A", a}, {"B", Scene({Obj("b", "b")})}});
  // The mark is put on the child, yet its parent must survive too, or the child would lose its
  // place in the tree. The unmarked object beside them goes with the scene.
  SceneObject::SurviveSceneLoads(SceneObject::Find("child"));
  Scenes::Load("B");
  tw.Frames(1);
  EXPECT_NE(SceneObject::Find("root"), nullptr);
  ASSERT_NE(SceneObject::Find("child"), nullptr);
  EXPECT_EQ(SceneObject::Find("child")->parent(), SceneObject::Find("root"));
  EXPECT_EQ(SceneObject::Find("plain"), nullptr);
}

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrameOrTheDelayInGameTime) {
  TestWorld tw;
  tw.LoadScenes({{"A", Scene({Obj("now", "n"), Obj("later", "l")})}});
  tw.Frames(1);
  auto* now = SceneObject::Find("now");
  SceneObject::Destroy(now);
  EXPECT_EQ(SceneObject::Find("now"), now);  // still there during the frame
  SceneObject::Destroy(SceneObject::Find("later"), 0.5f);
  tw.Frames(1);
  EXPECT_EQ(SceneObject::Find("now"), nullptr);
  tw.Frames(25);  // 26/60 s: not yet half a second
  EXPECT_NE(SceneObject::Find("later"), nullptr);
  Time::SetScale(0);
  tw.Frames(30);  // paused: game time stands still
  EXPECT_NE(SceneObject::Find("later"), nullptr);
  Time::SetScale(1);
  // These 5 frames bring the game time to 31/60 s, about 0.517 s, just past the delay of 0.5 s.
  // Had the 30 paused frames counted, the object would have gone during the pause.
  tw.Frames(5);
  EXPECT_EQ(SceneObject::Find("later"), nullptr);
}

TEST_F(WorldTest, ReferencesResolveByNameAndEmptyOnceTheTargetIsGone) {
  TestWorld tw;
  tw.LoadScenes({{"A", Scene({Obj("one", "a", R"(, "other": "two")"), Obj("two", "b")})}});
  auto* probe = SceneObject::Find("one")->Get<Probe>();
  // The target stands later in the file than the object that names it, so the reference must also
  // reach objects created afterwards.
  ASSERT_TRUE(probe->other);
  EXPECT_EQ(probe->other->name(), "two");
  SceneObject::Destroy(SceneObject::Find("two"));
  tw.Frames(1);
  EXPECT_FALSE(probe->other);
}

TEST_F(WorldTest, InactiveObjectsWakeWhenActivated) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "off", "active": false, "components": [{"type": "Probe", "label": "o"}]}]})"}});
  tw.Frames(1);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(SceneObject::Find("off"), nullptr);  // look-ups see active objects only
  // Since Find skips inactive objects, the object is taken from the world's own list, where it is
  // the only entry.
  auto* obj = tw.world().objects().front().get();
  obj->SetActive(true);
  tw.Frames(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"o.awake", "o.enable", "o.start"}));
  obj->SetActive(false);
  // Disable is recorded during the call itself, with no frame in between.
  EXPECT_EQ(Events().back(), "o.disable");
}

TEST_F(WorldTest, TemplatesAreCopiedWithTheirComponents) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [], "templates": {"Cloud": {"name": "Cloud", "scale": [2, 2, 1],
                          "components": [{"type": "Probe", "label": "cloud"}]}}})"}});
  const auto& t = tw.world().buildList().Ready(0)->templates.at("Cloud");
  // The position comes from the call and the scale from the template. The scene has no objects of
  // its own, so the events below can only come from the copy.
  SceneObject* c = SceneObject::Spawn(t, {3, 4, 0});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->position(), (Vector3{3, 4, 0}));
  EXPECT_EQ(c->localScale(), (Vector3{2, 2, 1}));
  EXPECT_EQ(Events(), (std::vector<std::string>{"cloud.awake", "cloud.enable"}));
  EXPECT_EQ(SceneObject::FindTemplate("Cloud"), t);
  EXPECT_EQ(SceneObject::FindTemplate("Rain"), nullptr);
}

// The confirmation step stands before every outside address and every
// button marked confirmFirst; a passed action is not asked again.
TEST_F(WorldTest, ConfirmationStepHoldsAddressesAndMarkedButtons) {
  TestWorld tw;
  tw.LoadScenes({{"A", Scene({R"({"name": "b", "components": [{"type": "Button", "confirmFirst": true,
      "onPress": [{"target": "b", "component": "Button", "operation": "Click"}]}]})",
                              Obj("one", "a")})}});
  std::vector<std::function<void()>> held;
  // The step stores each action instead of running it, so the test decides when it goes on. It
  // refers to the local list, so it must be replaced before this test ends.
  auto previous = App::SetConfirmation([&](std::function<void()> proceed) { held.push_back(std::move(proceed)); });
  App::OpenAddress("https://example.org/a");
  EXPECT_TRUE(tw.world().openedAddresses().empty());
  ASSERT_EQ(held.size(), 1u);
  held[0]();
  EXPECT_EQ(tw.world().openedAddresses(), std::vector<std::string>{"https://example.org/a"});
  // Inside a passed action nothing is asked again.
  App::Confirm([] { App::OpenAddress("https://example.org/b"); });
  // The action passed here opens its address directly: the list stays at two held actions while
  // the opened addresses grow to two.
  held[1]();
  EXPECT_EQ(held.size(), 2u);
  EXPECT_EQ(tw.world().openedAddresses().size(), 2u);
  // The marked button's click waits, then runs its bindings once.
  SceneObject::Find("b")->Get<Button>()->Click();
  EXPECT_EQ(held.size(), 3u);
  held[2]();
  EXPECT_EQ(held.size(), 3u) << "the binding clicked the button again, inside the passed action";
  // Without a step everything runs at once.
  App::SetConfirmation(nullptr);
  // With no step set, the address opens during the call and becomes the third.
  App::OpenAddress("https://example.org/c");
  EXPECT_EQ(tw.world().openedAddresses().size(), 3u);
  App::SetConfirmation(std::move(previous));
}

TEST_F(WorldTest, ChildPositionsComposeWithTheParent) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "p", "position": [10, 0, 0], "scale": [2, 2, 1],
                          "children": [{"name": "c", "position": [1, 1, 0]}]}]})"}});
  auto* c = SceneObject::Find("c");
  // The parent's scale applies to the child's offset before its position is added: 10 + 2 * 1 = 12
  // and 0 + 2 * 1 = 2.
  EXPECT_EQ(c->position(), (Vector3{12, 2, 0}));
  // Setting a world position works backwards through the parent: (14 - 10) / 2 = 2 and (4 - 0) / 2
  // = 2.
  c->SetPosition({14, 4, 0});
  EXPECT_EQ(c->localPosition(), (Vector3{2, 2, 0}));
}

}  // namespace
}  // namespace hj::test
