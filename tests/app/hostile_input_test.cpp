// Hostile input through the real binary: each kind gets its one line and
// exit code 2, or the silent nothing and exit 0 — never a crash, a hang or
// a blow-up of memory. The bounds only catch a hang or a runaway; timings
// belong to the benchmarks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/crafted_files.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

// A scene showing one picture by store path, with a controller and camera.
std::string PictureScene(const std::string& sprite) {
  return R"({"objects": [{"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true}]},
    {"name": "Pic", "components": [{"type": "InterfaceRect", "size": [200, 200]}, {"type": "Image", "sprite": ")" +
         sprite + R"("}]}]})";
}

struct Row {
  const char* name;
  // Writes the fixtures into dir and returns the arguments.
  std::function<std::vector<std::string>(const fs::path& dir)> setup;
  int exitCode;
  const char* message;  // for exit 2: a part of the one line
  // For exit 0: a check of the dump (dir / "dump.json"), when given.
  std::function<void(const nlohmann::json&)> dump = nullptr;
};

std::string Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

// A store that is real enough: a manifest and one picture.
fs::path Store(const fs::path& dir) {
  fs::path s = dir / "store";
  Write(s / "manifest.tsv", "");
  Write(s / "UI/ok.png", PngHeader(1, 1));
  return s;
}

std::vector<std::string> Run(const fs::path& dir, const std::string& scene, std::vector<std::string> extra = {}) {
  std::vector<std::string> a{"--headless", "--scene", Write(dir / "Hostile.json", scene), "--resources",
                             Store(dir).string(), "--dump", (dir / "dump.json").string()};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

const nlohmann::json* Obj(const nlohmann::json& d, const std::string& name) {
  for (const auto& o : d["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

const Row kRows[] = {
    {"a button whose operation clicks itself",
     [](const fs::path& d) {
       return Run(d, R"({"objects": [{"name": "Self", "components": [{"type": "InterfaceRect"},
           {"type": "Button", "onPress": [{"operation": "Click"}]}]}]})",
                  {"--replay", Write(d / "r.txt", "0 click Self\n")});
     },
     0, nullptr},
    {"two buttons that click each other",
     [](const fs::path& d) {
       return Run(d, R"({"objects": [
           {"name": "A", "components": [{"type": "InterfaceRect", "position": [-100, 0]}, {"type": "Button", "onPress": [{"target": "B", "operation": "Click"}]}]},
           {"name": "B", "components": [{"type": "InterfaceRect", "position": [100, 0]}, {"type": "Button", "onPress": [{"target": "A", "operation": "Click"}]}]}]})",
                  {"--replay", Write(d / "r.txt", "0 click A\n")});
     },
     0, nullptr},
    {"children nested 3000 deep",
     [](const fs::path& d) {
       std::string s;
       for (int i = 0; i < 3000; ++i) s += R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
       s += R"({"name": "leaf"})";
       for (int i = 0; i < 3000; ++i) s += "]}";
       return Run(d, R"({"objects": [)" + s + "]}");
     },
     2, "nest at most 64 levels"},
    {"arrays nested 60000 deep in a text",
     [](const fs::path& d) {
       return Run(d, R"({"objects": [{"name": "T", "components": [{"type": "Text", "text": )" + std::string(60000, '[') +
                         std::string(60000, ']') + "}]}]}");
     },
     2, "/objects/0/components/0/text: expected a string, got [[[["},
    {"objects nested 60000 deep in an argument",
     [](const fs::path& d) {
       std::string deep;
       for (int i = 0; i < 60000; ++i) deep += R"({"a": )";
       deep += "1" + std::string(60000, '}');
       return Run(d, R"({"objects": [{"name": "B", "components": [{"type": "InterfaceRect"}, {"type": "Button", "onPress": [
           {"operation": "Click", "argument": )" + deep + "}]}]}]}");
     },
     2, "/objects/0/components/1/onPress/0/argument: expected a number, a string or true/false"},
    {"a 300 KB string in a name",
     [](const fs::path& d) { return Run(d, R"({"objects": [{"name": [")" + std::string(300000, 'n') + R"("]}]})"); },
     2, "/objects/0/name: expected a string, got [\"nnnnnnnnn"},
    {"a scene file past 64 MiB",
     [](const fs::path& d) {
       return Run(d, R"({"objects": [{"name": ")" + std::string((64u << 20) + 1, 'n') + R"("}]})");
     },
     2, "larger than a scene file may be (64 MiB)"},
    {"1e308 in a float field",
     [](const fs::path& d) { return Run(d, R"({"objects": [{"name": "C", "components": [{"type": "Camera", "halfHeight": 1e308}]}]})"); },
     2, "/objects/0/components/0/halfHeight: expected a number within a float's range"},
    {"1e308 in a position",
     [](const fs::path& d) { return Run(d, R"({"objects": [{"name": "R", "position": [0, -1e308]}]})"); },
     2, "/objects/0/position: expected [x, y, z]"},
    {"1e400 past a double's range",
     [](const fs::path& d) { return Run(d, R"({"objects": [{"name": "R", "scale": [1, 1e400]}]})"); },
     2, "/objects/0/scale/1: expected a number within a double's range, got 1e400"},
    {"--size past an 8K screen",
     [](const fs::path&) { return std::vector<std::string>{"--headless", "--size", "16384x16384"}; },
     2, "at most 7680x4320 in all"},
    {"--size of 7680x7680",
     [](const fs::path&) { return std::vector<std::string>{"--headless", "--size", "7680x7680"}; },
     2, "at most 7680x4320 in all"},
    {"a symlink loop in the store",
     [](const fs::path& d) {
       auto a = Run(d, PictureScene("UI/loop"));
       fs::create_symlink("loop.png", d / "store/UI/loop.png");
       fs::create_directory_symlink(".", d / "store/UI/again");
       return a;
     },
     0, nullptr, [](const nlohmann::json& j) { EXPECT_TRUE((*Obj(j, "Pic"))["image"]["sprite"].is_null()); }},
    {"symlinks out of the store",
     [](const fs::path& d) {
       auto a = Run(d, PictureScene("Out/pic"));
       Write(d / "outside/pic.png", PngHeader(1, 1));
       fs::create_directory_symlink(d / "outside", d / "store/Out");
       return a;
     },
     0, nullptr, [](const nlohmann::json& j) { EXPECT_TRUE((*Obj(j, "Pic"))["image"]["sprite"].is_null()); }},
    {"a picture declared 30000 x 30000",
     [](const fs::path& d) {
       auto a = Run(d, PictureScene("UI/huge"), {"--frames", "30"});
       Write(d / "store/UI/huge.png", PngHeader(30000, 30000));
       return a;
     },
     0, nullptr, [](const nlohmann::json& j) { EXPECT_TRUE((*Obj(j, "Pic"))["image"]["sprite"].is_null()); }},
    {"a corrupt picture",
     [](const fs::path& d) {
       auto a = Run(d, PictureScene("UI/bad"));
       Write(d / "store/UI/bad.png", PngHeader(4, 4).substr(0, 30) + std::string(200, 'x'));
       return a;
     },
     0, nullptr, [](const nlohmann::json& j) { EXPECT_TRUE((*Obj(j, "Pic"))["image"]["sprite"].is_null()); }},
    {"--scene naming a folder",
     [](const fs::path& d) {
       fs::create_directories(d / "X.json");
       return std::vector<std::string>{"--headless", "--scene", (d / "X.json").string()};
     },
     2, "not a regular file"},
    {"--scene naming a pipe",
     [](const fs::path& d) {
       ::mkfifo((d / "P.json").c_str(), 0600);
       return std::vector<std::string>{"--headless", "--scene", (d / "P.json").string()};
     },
     2, "not a regular file"},
    {"--replay naming a folder", [](const fs::path& d) { return std::vector<std::string>{"--headless", "--replay", d.string()}; },
     2, "not a readable file"},
    {"--replay naming /dev/zero", [](const fs::path&) { return std::vector<std::string>{"--headless", "--replay", "/dev/zero"}; },
     2, "not a readable file"},
    {"non-UTF-8 names in the log and dump",
     [](const fs::path& d) {
       return Run(d, R"({"objects": []})", {"--replay", Write(d / "r.txt", "0 click \xff\xfe\n")});
     },
     0, nullptr, [](const nlohmann::json& j) { EXPECT_FALSE(j["log"].empty()); }},
    {"9 MB of wrapped text",
     [](const fs::path& d) {
       return Run(d, R"({"objects": [{"name": "T", "components": [{"type": "InterfaceRect", "size": [700, 400]},
           {"type": "Text", "wrap": true, "text": ")" + std::string(9u << 20, 'a') + R"("}]}]})");
     },
     0, nullptr},
    {"a rectangle 3e9 pixels wide",
     [](const fs::path& d) {
       return Run(d, R"({"objects": [{"name": "R", "components": [{"type": "InterfaceRect", "size": [3e9, 3e9], "position": [-3e9, 3e9]},
           {"type": "Image", "sprite": "UI/ok"}, {"type": "Text", "text": "besar"}]}]})");
     },
     0, nullptr},
    {"a replay frame near 2^63",
     [](const fs::path& d) {
       return std::vector<std::string>{"--headless", "--replay", Write(d / "r.txt", "9223372036854775806 tap 1 1\n")};
     },
     2, "expected a frame number from 0 to"},
    {"a replay frame of 1e12 without --frames",
     [](const fs::path& d) { return std::vector<std::string>{"--headless", "--replay", Write(d / "r.txt", "1000000000000 tap 1 1\n")}; },
     2, "expected a frame number from 0 to"},
    {"100 000 taps in one frame",
     [](const fs::path& d) {
       std::string r;
       for (int i = 0; i < 100000; ++i) r += "0 tap " + std::to_string(i % 800) + " 10\n";
       return Run(d, R"({"objects": [{"name": "B", "components": [{"type": "InterfaceRect"}, {"type": "Button"}]}]})",
                  {"--replay", Write(d / "r.txt", r)});
     },
     0, nullptr},
    {"an int field of 2^64 - 1",
     [](const fs::path& d) {
       return Run(d, R"({"objects": [{"name": "G", "components": [{"type": "GuiButtonGrid", "columns": 18446744073709551615}]}]})");
     },
     2, "expected an int from"},
    {"the most snapshots a script may ask, of a scene with long names",
     [](const fs::path& d) {
       std::string scene = R"({"objects": [)";
       for (int i = 0; i < 50; ++i)
         scene += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) + std::string(200000, 'x') + R"("})";
       scene += "]}";
       std::string r;
       for (int i = 0; i < 1000; ++i) r += std::to_string(i) + " snapshot\n";
       return Run(d, scene, {"--replay", Write(d / "r.txt", r)});
     },
     0, nullptr,
     [](const nlohmann::json& j) {
       // Each snapshot is 10 MB: they stop at the budget, and the log says so.
       ASSERT_TRUE(j.contains("snapshots"));
       EXPECT_GT(j["snapshots"].size(), 5u);
       EXPECT_LT(j["snapshots"].size(), 20u);
       bool said = false;
       for (const auto& l : j["log"]) said = said || l["text"].get<std::string>().starts_with("replay: snapshots stopped");
       EXPECT_TRUE(said);
     }},
    {"a million clicks on nothing",
     [](const fs::path& d) {
       std::string r;
       for (int i = 0; i < 1000000; ++i) r += "0 click Nope\n";
       return Run(d, R"({"objects": []})", {"--replay", Write(d / "r.txt", r)});
     },
     0, nullptr,
     [](const nlohmann::json& j) {
       EXPECT_LE(j["log"].size(), 2000u);
       EXPECT_GT(j["logDropped"].get<long long>(), 990000);
     }},
};

class HostileInput : public ::testing::TestWithParam<Row> {};

TEST_P(HostileInput, GetsItsLineOrTheSilentNothing) {
  const Row& row = GetParam();
  fs::path dir = fs::path(TempPath("_hostile"));
  fs::create_directories(dir);
  auto args = row.setup(dir);
  BoundedResult r = RunHijaiyahBounded(args, 60);
  ASSERT_FALSE(r.timedOut) << row.name;
  EXPECT_LT(r.peakKiB, 1024 * 1024) << row.name << ": peak " << r.peakKiB << " KiB";
  EXPECT_EQ(r.exitCode, row.exitCode) << row.name << "\n" << r.err;
  if (row.exitCode == 2) {
    EXPECT_NE(r.err.find(row.message), std::string::npos) << row.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << row.name << ": " << r.err;
  } else {
    EXPECT_EQ(r.err, "") << row.name;
    if (row.dump) {
      std::ifstream in(dir / "dump.json");
      ASSERT_TRUE(in) << row.name;
      row.dump(nlohmann::json::parse(in));
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileInput, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

}  // namespace
}  // namespace hj::test
