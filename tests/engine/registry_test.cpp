// Component classes describe themselves; operations deduce their argument;
// references are checked by class whatever the registration order; button
// bindings default to their own object and the one component with the
// operation.
#include <gtest/gtest.h>

#include "engine/scene_file.h"
#include "platform/audio_source.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

class Later;  // registered after the class that refers to it

class Pointer : public Component {
 public:
  Ref<Later> later;
  Ref<Component> any;
  static void Describe(Describer<Pointer>& d) { d.Field("later", &Pointer::later).Field("any", &Pointer::any); }
};

class Later : public Component {
 public:
  int ints = 0;
  float floats = 0;
  bool flag = false;
  std::string text;
  void Count(int n) { ints += n; }
  void Scale(float f) { floats = f; }
  void Flag(bool b) { flag = b; }
  void Say(const std::string& s) { text = s; }
  void Bump() { ++ints; }
  static void Describe(Describer<Later>& d) {
    d.Operation("Count", &Later::Count)
        .Operation("Scale", &Later::Scale)
        .Operation("Flag", &Later::Flag)
        .Operation("Say", &Later::Say)
        .Operation("Bump", &Later::Bump);
  }
};

// Ref converts implicitly only towards a base.
static_assert(std::is_convertible_v<std::shared_ptr<AudioSource>, Ref<Component>>);
static_assert(!std::is_convertible_v<std::shared_ptr<Component>, Ref<AudioSource>>);

ComponentRegistry& Reg() {
  auto& r = Registry();
  if (!r.Find("Pointer")) {
    r.Add<Pointer>("Pointer");
    r.Add<Later>("Later");
  }
  return r;
}

SceneFile Parse(const std::string& text) {
  return ParseScene(nlohmann::json::parse(text), "S", "S.json", Reg());
}

std::string Refused(const std::string& text) {
  try {
    Parse(text);
  } catch (const SceneError& e) {
    return e.what();
  }
  return "";
}

TEST(RegistryTest, OperationsDeduceTheirArgumentKind) {
  const ComponentType* t = Reg().Find("Later");
  ASSERT_NE(t, nullptr);
  struct {
    const char* op;
    ArgKind kind;
  } cases[] = {{"Count", ArgKind::Int}, {"Scale", ArgKind::Float}, {"Flag", ArgKind::Bool},
               {"Say", ArgKind::String}, {"Bump", ArgKind::None}};
  for (const auto& c : cases) {
    ASSERT_NE(t->FindOperation(c.op), nullptr) << c.op;
    EXPECT_EQ(t->FindOperation(c.op)->arg, c.kind) << c.op;
  }
}

TEST(RegistryTest, AReferenceIsCheckedByClassWhateverTheRegistrationOrder) {
  const std::string target = R"({"name": "T", "components": [{"type": "Later"}]})";
  const std::string wrong = R"({"name": "W", "components": [{"type": "AudioSource"}]})";
  EXPECT_EQ(Refused(R"({"objects": [{"name": "P", "components": [{"type": "Pointer", "later": "T"}]}, )" + target + "]}"), "");
  std::string why = Refused(R"({"objects": [{"name": "P", "components": [{"type": "Pointer", "later": "W"}]}, )" + wrong + "]}");
  EXPECT_NE(why.find("/objects/0/components/0/later"), std::string::npos) << why;
  EXPECT_NE(why.find("has no Later"), std::string::npos) << why;
  // A reference to the base class takes any component.
  EXPECT_EQ(Refused(R"({"objects": [{"name": "P", "components": [{"type": "Pointer", "any": "W"}]}, )" + wrong + "]}"), "");

  TestWorld tw;
  tw.LoadScenes({{"S", R"({"objects": [{"name": "P", "components": [{"type": "Pointer", "later": "T"}]}, )" + target + "]}"}});
  auto* p = SceneObject::Find("P")->Get<Pointer>();
  ASSERT_TRUE(p->later);
  EXPECT_EQ(p->later->owner()->name(), "T");
}

TEST(RegistryTest, BindingsDefaultToTheirOwnObjectAndTheOneComponentWithTheOperation) {
  TestWorld tw;
  Reg();
  tw.LoadScenes({{"S", R"({"objects": [
      {"name": "B", "components": [{"type": "InterfaceRect"}, {"type": "Later"},
        {"type": "Button", "onPress": [{"operation": "Count", "argument": 2}, {"operation": "Scale", "argument": 1.5},
                                       {"target": "Other", "operation": "Say", "argument": "hi"}]}]},
      {"name": "Other", "components": [{"type": "Later"}]}]})"}});
  SceneObject::Find("B")->Get<Button>()->Click();
  auto* mine = SceneObject::Find("B")->Get<Later>();
  auto* other = SceneObject::Find("Other")->Get<Later>();
  EXPECT_EQ(mine->ints, 2);
  EXPECT_FLOAT_EQ(mine->floats, 1.5f);
  EXPECT_EQ(other->text, "hi");

  struct {
    const char* scene;
    const char* expect;
  } bad[] = {
      {R"({"objects": [{"name": "B", "components": [{"type": "Button", "onPress": [{"operation": "Count", "argument": 1}]}]}]})",
       "has no component with an operation \"Count\""},
      {R"({"objects": [{"name": "B", "components": [{"type": "Later"}, {"type": "Pointer"}, {"type": "AudioSource"},
          {"type": "Button", "onPress": [{"operation": "Count"}]}]}]})",
       "an int argument for Count"},
      {R"({"objects": [{"name": "B", "components": [{"type": "AudioSource"}, {"type": "Later"},
          {"type": "Button", "onPress": [{"target": "B", "component": "AudioSource", "operation": "Count"}]}]}]})",
       "AudioSource has no operation \"Count\""},
  };
  for (const auto& b : bad) {
    std::string why = Refused(b.scene);
    EXPECT_NE(why.find(b.expect), std::string::npos) << why;
    EXPECT_NE(why.find("/onPress/0"), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace hj::test
