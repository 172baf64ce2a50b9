#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/scene_file.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {
using nlohmann::json;

// A template with one parameter, in the shared file, for the cases below.
const char* const kShared = R"({"templates": {
  "Labelled": {"parameters": {"label": "string", "n": {"type": "int", "default": 3}},
               "objects": [{"name": "${label}Object", "components": [{"type": "Probe", "label": "$label"},
                                                                       {"type": "Camera", "halfHeight": "$n"}]}]},
  "Plain": {"name": "Plain", "components": [{"type": "Probe", "label": "plain"}]}}})";

SceneFile Parse(const std::string& scene, const std::string& shared = kShared) {
  RegisterProbe(Registry());
  const SharedDefs defs = ParseShared(json::parse(shared), "shared.json", Registry());
  return ParseScene(json::parse(scene), "S", "S.json", Registry(), &defs);
}

TEST(SceneTemplateTest, AUseBecomesTheTemplatesObjectsWithItsValues) {
  const SceneFile s = Parse(R"({"objects": [
      {"name": "first", "components": []},
      {"use": "Labelled", "with": {"label": "Cat", "n": 7}},
      {"use": "Labelled", "with": {"label": "Dog"}},
      {"use": "Plain"},
      {"name": "holder", "children": [{"use": "Pair", "with": {"left": "L", "price": "5"}}]}],
    "templates": {"Pair": {"parameters": {"left": "string", "price": "string"},
                           "objects": [{"use": "Labelled", "with": {"label": "$left"}},
                                       {"name": "Price", "components": [{"type": "Probe", "label": "$$${price}"}]}]}}})",
                            kShared);
  ASSERT_EQ(s.objects.size(), 5u);
  EXPECT_EQ(s.objects[0].name, "first");
  EXPECT_EQ(s.objects[1].name, "CatObject");
  ASSERT_EQ(s.objects[1].components.size(), 2u);
  EXPECT_EQ(s.objects[1].components[0].fields.at(0).second, "Cat");
  EXPECT_EQ(s.objects[1].components[1].fields.at(0).second, 7);
  EXPECT_EQ(s.objects[2].name, "DogObject");
  EXPECT_EQ(s.objects[2].components[1].fields.at(0).second, 3) << "the default";
  EXPECT_EQ(s.objects[3].name, "Plain");
  // A scene's own template, using a shared one, inside an object's children.
  ASSERT_EQ(s.objects[4].children.size(), 2u);
  EXPECT_EQ(s.objects[4].children[0].name, "LObject");
  EXPECT_EQ(s.objects[4].children[1].components[0].fields.at(0).second, "$5");
  // Templates with parameters are used in place, never spawned by name.
  EXPECT_EQ(s.templates.count("Labelled"), 0u);
  EXPECT_EQ(s.templates.count("Plain"), 1u);
}

TEST(SceneTemplateTest, TheObjectsLoadAsIfWrittenOut) {
  RegisterProbe(Registry());
  TestWorld tw;
  const SharedDefs defs = ParseShared(json::parse(kShared), "shared.json", Registry());
  tw.world().SetBuildList({ParseScene(json::parse(R"({"objects": [{"use": "Labelled", "with": {"label": "Cat"}}]})"), "S",
                                      "S.json", Registry(), &defs)});
  tw.world().LoadSceneNow(0);
  SceneObject* cat = SceneObject::Find("CatObject");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->Get<Probe>()->label, "Cat");
}

struct BadTemplate {
  const char* shared;  // nullptr: kShared
  const char* scene;
  const char* file;      // the file the message names
  const char* where;     // JSON path in the message
  const char* expected;  // what the message says
};

class BadTemplateTest : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(BadTemplateTest, IsRefusedWithFilePathAndReason) {
  const auto& c = GetParam();
  try {
    Parse(c.scene, c.shared ? c.shared : kShared);
    FAIL() << "accepted: " << c.scene;
  } catch (const SceneError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind(std::string(c.file) + ": ", 0), 0u) << m;
    EXPECT_NE(m.find(c.where), std::string::npos) << m;
    EXPECT_NE(m.find(c.expected), std::string::npos) << m;
  }
}

// A template that uses another ten times, six deep: a million objects from a few lines.
const char* const kGrowing = R"({"templates": {
  "T0": {"name": "leaf"},
  "T1": {"parameters": {}, "objects": [{"use": "T0"}, {"use": "T0"}, {"use": "T0"}, {"use": "T0"}, {"use": "T0"},
         {"use": "T0"}, {"use": "T0"}, {"use": "T0"}, {"use": "T0"}, {"use": "T0"}]},
  "T2": {"parameters": {}, "objects": [{"use": "T1"}, {"use": "T1"}, {"use": "T1"}, {"use": "T1"}, {"use": "T1"},
         {"use": "T1"}, {"use": "T1"}, {"use": "T1"}, {"use": "T1"}, {"use": "T1"}]},
  "T3": {"parameters": {}, "objects": [{"use": "T2"}, {"use": "T2"}, {"use": "T2"}, {"use": "T2"}, {"use": "T2"},
         {"use": "T2"}, {"use": "T2"}, {"use": "T2"}, {"use": "T2"}, {"use": "T2"}]},
  "T4": {"parameters": {}, "objects": [{"use": "T3"}, {"use": "T3"}, {"use": "T3"}, {"use": "T3"}, {"use": "T3"},
         {"use": "T3"}, {"use": "T3"}, {"use": "T3"}, {"use": "T3"}, {"use": "T3"}]},
  "T5": {"parameters": {}, "objects": [{"use": "T4"}, {"use": "T4"}, {"use": "T4"}, {"use": "T4"}, {"use": "T4"},
         {"use": "T4"}, {"use": "T4"}, {"use": "T4"}, {"use": "T4"}, {"use": "T4"}]},
  "T6": {"parameters": {}, "objects": [{"use": "T5"}, {"use": "T5"}, {"use": "T5"}, {"use": "T5"}, {"use": "T5"},
         {"use": "T5"}, {"use": "T5"}, {"use": "T5"}, {"use": "T5"}, {"use": "T5"}]}}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplateTest,
    ::testing::Values(
        // Uses.
        BadTemplate{nullptr, R"({"objects": [{"use": "Nope"}]})", "S.json", "/objects/0/use",
                    "no template named \"Nope\""},
        BadTemplate{nullptr, R"({"objects": [{"use": 4}]})", "S.json", "/objects/0/use", "expected the name of a template"},
        BadTemplate{nullptr, R"({"objects": [{"use": "Labelled"}]})", "S.json", "/objects/0/with",
                    "template \"Labelled\" needs the parameter \"label\""},
        BadTemplate{nullptr, R"({"objects": [{"use": "Labelled", "with": {"label": "a", "colour": 1}}]})", "S.json",
                    "/objects/0/with/colour", "template \"Labelled\" has no parameter \"colour\" (it takes label, n)"},
        BadTemplate{nullptr, R"({"objects": [{"use": "Labelled", "with": {"label": 5}}]})", "S.json",
                    "/objects/0/with/label", "expected a string for parameter \"label\" of template \"Labelled\", got 5"},
        BadTemplate{nullptr, R"({"objects": [{"use": "Labelled", "with": {"label": "a", "n": 2.5}}]})", "S.json",
                    "/objects/0/with/n", "expected an int for parameter \"n\""},
        BadTemplate{nullptr, R"({"objects": [{"use": "Labelled", "with": ["a"]}]})", "S.json", "/objects/0/with",
                    "expected an object of parameter values"},
        BadTemplate{nullptr, R"({"objects": [{"use": "Plain", "name": "x"}]})", "S.json", "/objects/0/name",
                    "unknown key of a template's use (expected use, with)"},
        // What the filled-in objects hold is checked as any object, and the message says where it came from.
        BadTemplate{nullptr, R"({"objects": [{"name": "a"}, {"use": "Wrong"}],
                     "templates": {"Wrong": {"parameters": {"v": {"type": "number", "default": 1}},
                                             "objects": [{"name": "w", "components": [{"type": "Probe", "label": "$v"}]}]}}})",
                    "S.json", "/objects/1 (template \"Wrong\")/objects/0/components/0/label", "expected a string, got 1"},
        BadTemplate{nullptr, R"({"objects": [{"name": "z", "components": [{"type": "DestroyByTouch", "explosion": "Labelled"}]}]})",
                    "S.json", "/objects/0/components/0/explosion", "template \"Labelled\" has parameters"},
        // Templates that use themselves, in a scene and in the shared file.
        BadTemplate{nullptr, R"({"objects": [], "templates": {"Loop": {"parameters": {}, "objects": [{"use": "Loop"}]}}})",
                    "S.json", "/templates/Loop/objects/0/use", "template \"Loop\" uses itself (Loop -> Loop)"},
        BadTemplate{nullptr, R"({"objects": [], "templates": {
                       "A": {"parameters": {}, "objects": [{"name": "a", "children": [{"use": "B"}]}]},
                       "B": {"name": "b", "children": [{"use": "A"}]}}})",
                    "S.json", "/templates/B/children/0/use", "template \"A\" uses itself (A -> B -> A)"},
        BadTemplate{R"({"templates": {"Self": {"name": "s", "children": [{"use": "Self"}]}}})", R"({"objects": []})",
                    "shared.json", "/templates/Self/children/0/use", "template \"Self\" uses itself"},
        BadTemplate{R"({"templates": {"Up": {"parameters": {}, "objects": [{"use": "Local"}]}}})",
                    R"({"objects": [], "templates": {"Local": {"name": "l"}}})", "shared.json",
                    "/templates/Up/objects/0/use", "no template named \"Local\""},
        BadTemplate{kGrowing, R"({"objects": [{"use": "T6"}]})", "S.json", "/objects/0 (template \"T6\" of shared.json)",
                    "the scene's templates add more than 4 MiB"},
        // Templates as written.
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {"label": "string"},
                       "objects": [{"name": "t", "components": [{"type": "Probe", "label": "$lable"}]}]}}})",
                    "S.json", "/templates/T/objects/0/components/0/label",
                    "template \"T\" has no parameter \"lable\" (it takes label)"},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {"at": "vector"},
                       "objects": [{"name": "t${at}", "position": "$at"}]}}})",
                    "S.json", "/templates/T/objects/0/name", "only a string or an int can stand inside a string"},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {"n": "int"},
                       "objects": [{"name": "t", "components": [{"type": "Probe", "label": "costs 5$ ${n}"}]}]}}})",
                    "S.json", "/templates/T/objects/0/components/0/label", "expected \"${name}\" inside a string"},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {"n": "text"}, "objects": [{"name": "$n"}]}}})",
                    "S.json", "/templates/T/parameters/n", "unknown parameter type \"text\""},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {"n": {"type": "int", "default": "x"}},
                       "objects": [{"name": "t", "rotation": "$n"}]}}})",
                    "S.json", "/templates/T/parameters/n/default", "expected an int, got \"x\""},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {"n": "int"}, "objects": [{"name": "t"}]}}})",
                    "S.json", "/templates/T/parameters/n", "parameter \"n\" is not used"},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {}, "objects": []}}})", "S.json",
                    "/templates/T/objects", "expected a list of one or more objects"},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {}, "objects": [{"name": "t"}], "with": {}}}})",
                    "S.json", "/templates/T/with", "unknown key of a template with parameters"},
        BadTemplate{nullptr, R"({"objects": [], "templates": {"T": {"parameters": {"n": "string"},
                       "objects": [{"use": "$n"}]}}})",
                    "S.json", "/templates/T/objects/0/use", "expected the name of a template, written out"}));

TEST(SceneTemplateTest, AGrowingTemplateIsRefusedQuickly) {
  // The refusal comes before the objects are built: well within a second on
  // a loaded machine; the bound is generous.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(Parse(R"({"objects": [{"use": "T6"}]})", kGrowing), SceneError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace hj::test
