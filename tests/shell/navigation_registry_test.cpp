// What scene files can set and bind on the navigation controls: the public
// fields in their order, and the operations with their argument kinds.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/test_world.h"

namespace hj::test {
namespace {

// What one component type is expected to offer. The lists are compared as vectors, so a changed
// order fails just as a missing or extra entry does.
struct Registered {
  const char* type;
  std::vector<std::pair<std::string, FieldKind>> fields;
  std::vector<std::pair<std::string, ArgKind>> operations;
};

TEST(NavigationRegistry, FieldsInOrderAndBindableOperations) {
  // Empty braces are expectations too: BackScript must have no settable field and no operation at
  // all.
  const Registered expected[] = {
      {"LauncherScript",
       {},
       {{"GoHome", ArgKind::None},
        {"ReloadScene", ArgKind::None},
        {"LoadScene", ArgKind::String},
        {"OpenURL", ArgKind::String},
        {"QuitApplication", ArgKind::None},
        {"Button_Store_Click", ArgKind::None},
        {"Button_Social_Click", ArgKind::None},
        {"Button_Privacy_Click", ArgKind::None},
        {"Button_Website_Click", ArgKind::None}}},
      {"LauncherCategory",
       {{"sceneName", FieldKind::String}, {"category", FieldKind::Int}, {"index", FieldKind::Int}},
       {{"Button_Launcher_Click", ArgKind::None}}},
      {"SubScript", {{"parentScene", FieldKind::String}}, {{"Button_Home_Click", ArgKind::None}}},
      {"BackScript", {}, {}},
      {"BreakScript", {}, {{"Button_Home_Click", ArgKind::None}}},
      {"SetIndexController", {{"isNextIndex", FieldKind::Bool}}, {}},
      {"ResetGame", {{"isGameOver", FieldKind::Bool}}, {}},
      {"SetTextScript",
       {{"textSubtitle", FieldKind::ComponentRef},
        {"stringSubtitle", FieldKind::String},
        {"textDescription", FieldKind::ComponentRef},
        {"stringDescription", FieldKind::String}},
       {{"Button_SetText_Click", ArgKind::None}}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.type);
    const ComponentType* t = Registry().Find(e.type);
    // Fatal because the pointer is used below; a missing type ends the whole test, so the types
    // after it go unchecked.
    ASSERT_NE(t, nullptr);
    std::vector<std::pair<std::string, FieldKind>> fields;
    // Fields that scene files cannot set are left out of the comparison, so adding one does not
    // break the expected list.
    for (const auto& f : t->fields)
      if (f.settable) fields.emplace_back(f.name, f.kind);
    EXPECT_EQ(fields, e.fields);
    std::vector<std::pair<std::string, ArgKind>> ops;
    for (const auto& o : t->operations) ops.emplace_back(o.name, o.arg);
    EXPECT_EQ(ops, e.operations);
    // Fatal because the next line calls it.
    ASSERT_TRUE(t->create);
    // Ties the two functions of the entry together: the object that create makes must be
    // recognised by isInstance of the same type, which catches an entry wired to another class.
    EXPECT_TRUE(t->isInstance(*t->create()));
  }
  // A new component starts from these values.
  const std::tuple<const char*, const char*, FieldValue> defaults[] = {
      {"LauncherCategory", "sceneName", std::string()}, {"LauncherCategory", "category", 0},
      {"LauncherCategory", "index", 0},                 {"SubScript", "parentScene", std::string()},
      {"SetIndexController", "isNextIndex", true},      {"ResetGame", "isGameOver", false},
      {"SetTextScript", "stringSubtitle", std::string()}, {"SetTextScript", "stringDescription", std::string()},
  };
  for (const auto& [type, field, value] : defaults) {
    // Needs no null check, since each type named in this table was already found by the loop
    // above.
    const ComponentType* t = Registry().Find(type);
    // Reads the field from a newly created component, so this is the value a scene file gets when
    // it leaves the field out. Of these defaults only isNextIndex is neither empty, zero nor
    // false.
    EXPECT_EQ(t->FindField(field)->get(*t->create()), value) << type << "." << field;
  }
  // The text references take text elements only.
  const FieldInfo* subtitle = Registry().Find("SetTextScript")->FindField("textSubtitle");
  EXPECT_TRUE(subtitle->acceptsType(*Registry().Find("Text")));
  // A reference that took every component would pass the line above, so a type to refuse is tried
  // as well.
  EXPECT_FALSE(subtitle->acceptsType(*Registry().Find("Image")));
}

}  // namespace
}  // namespace hj::test
