// Every bundled scene loads to the objects its recorded digest says. A scene
// file may be rewritten (templates, another layout of its JSON) without a
// change here; a scene that loads to other objects fails until the table is
// refreshed on purpose with scripts/scene-digests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/scene_digest.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

const char* const kTable = HJ_TEST_FIXTURES "/scene_digests.txt";

std::map<std::string, std::string> ReadTable(const std::string& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, digest;
    fields >> name >> digest;
    out[name] = digest;
  }
  return out;
}

std::filesystem::path CanonicalDir() { return std::filesystem::path(HJ_BUILD_DIR) / "scene-canonical"; }

void WriteCanonical(const SceneFile& s, const std::string& text) {
  std::filesystem::create_directories(CanonicalDir());
  std::ofstream(CanonicalDir() / (s.name + ".txt")) << text << '\n';
}

TEST(SceneDigestTest, EveryBundledSceneLoadsToItsRecordedObjects) {
  const auto scenes = LoadBuildList(std::string(HJ_SOURCE_SCENES) + "/build.json", Registry());
  if (const char* out = std::getenv("HJ_WRITE_SCENE_DIGESTS")) {
    std::ofstream table(out);
    table << "# The digest of each bundled scene as it loads (objects, fields, bindings, templates).\n"
             "# Written by scripts/scene-digests; run it after an intended scene change.\n";
    for (const auto& s : scenes) {
      const std::string text = CanonicalText(s);
      WriteCanonical(s, text);
      table << s.name << ' ' << Digest(text) << '\n';
    }
    ASSERT_TRUE(table.good()) << "cannot write " << out;
    return;
  }
  const auto table = ReadTable(kTable);
  for (const auto& s : scenes) {
    const std::string text = CanonicalText(s);
    auto it = table.find(s.name);
    if (it == table.end()) {
      ADD_FAILURE() << s.name << " has no digest in " << kTable << "; run scripts/scene-digests";
    } else if (it->second != Digest(text)) {
      WriteCanonical(s, text);
      ADD_FAILURE() << s.name << " loads to other objects than " << kTable << " records (its loaded form is in "
                    << (CanonicalDir() / (s.name + ".txt")).string()
                    << "); if the change is meant, run scripts/scene-digests and commit the table";
    }
  }
  EXPECT_EQ(table.size(), scenes.size()) << kTable << " lists scenes the build list does not; run scripts/scene-digests";
}

TEST(SceneDigestTest, TheLoadedFormIgnoresHowValuesAreWritten) {
  auto load = [](const char* text) {
    return CanonicalText(ParseScene(nlohmann::json::parse(text), "S", "S.json", Registry()));
  };
  const std::string a = load(R"({"objects": [{"name": "a", "position": [1, 2], "components": [
      {"type": "Camera", "halfHeight": 5, "backgroundColor": "#ff0000"}]}]})");
  const std::string b = load(R"({"comment": "the same", "objects": [{"components": [
      {"backgroundColor": [1, 0, 0, 1], "halfHeight": 5.0, "type": "Camera"}], "position": [1.0, 2, 0], "name": "a"}]})");
  EXPECT_EQ(a, b);
  const std::string c = load(R"({"objects": [{"name": "a", "position": [1, 2], "components": [
      {"type": "Camera", "halfHeight": 5, "backgroundColor": "#ff0001"}]}]})");
  EXPECT_NE(Digest(a), Digest(c));
}

}  // namespace
}  // namespace hj::test
