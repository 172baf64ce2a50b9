#pragma once
// Walks through the whole app in one headless run: each step is one replay
// action (a tap on a named object, a GUI button, a key) followed a few
// frames later by a snapshot of the state, so a long walk costs one start
// of the binary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/run_binary.h"

namespace hj::test {

using nlohmann::json;

// Frames between two actions: a tap presses, releases in the next frame,
// and the scene it asks for is built in the frame after.
inline constexpr int kStepFrames = 8;

// A replay of these actions ("click LearnTile", "guiclick 5", "key Escape"),
// each followed a few frames later by a snapshot; *end, when given, is the
// frame after the last snapshot.
inline std::string StepScript(const std::vector<std::string>& actions, int* end = nullptr) {
  std::string replay;
  int frame = 2;
  for (const auto& a : actions) {
    replay += std::to_string(frame) + " " + a + "\n";
    replay += std::to_string(frame + kStepFrames - 1) + " snapshot\n";
    frame += kStepFrames;
  }
  if (end) *end = frame;
  return replay;
}

// Runs the app headless on this replay and returns its final dump (with its
// snapshots), or null when the run failed (the failure is reported).
inline json RunReplay(const std::string& replay, const std::vector<std::string>& extra = {}) {
  std::string script = TempPath(".replay"), dump = TempPath(".json");
  WriteText(script, replay);
  std::vector<std::string> args = {"--headless", "--replay", script, "--dump", dump};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = RunHijaiyah(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (r.exitCode != 0) return nullptr;
  return json::parse(ReadText(dump));
}

// Runs the app from home (or the scene in extra) through these actions
// and returns the state after each, then the final dump as the last entry.
// A run that the app ends itself (the quit question answered yes) stops
// there.
inline std::vector<json> Walk(const std::vector<std::string>& actions, const std::vector<std::string>& extra = {}) {
  json d = RunReplay(StepScript(actions), extra);
  if (d.is_null()) return {};
  std::vector<json> out;
  if (d.contains("snapshots"))
    for (auto& s : d["snapshots"]) out.push_back(std::move(s));
  d.erase("snapshots");
  if (d["quitRequested"] != true) {
    EXPECT_EQ(out.size(), actions.size()) << "the run ended early";
  }
  out.push_back(std::move(d));
  return out;
}

// The live object of that name, or null.
inline json Obj(const json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nullptr;
}

inline std::vector<json> Tagged(const json& dump, const std::string& tag) {
  std::vector<json> out;
  for (const auto& o : dump["objects"])
    if (o["tag"] == tag) out.push_back(o);
  return out;
}

inline json Fields(const json& object, const std::string& type) {
  if (object.is_object())
    for (const auto& c : object["components"])
      if (c["type"] == type) return c["fields"];
  return nullptr;
}

inline void ExpectNoErrors(const json& dump) {
  for (const auto& l : dump["log"]) EXPECT_FALSE(l["error"].get<bool>()) << l["text"];
}

// Where a step should have led. index -1: the activity draws its own.
struct Place {
  std::string scene;
  int category = 0, index = 0;
  std::string parent;
};

inline void ExpectAt(const json& d, const Place& p) {
  ASSERT_TRUE(d.contains("scene")) << "no state";
  EXPECT_EQ(d["scene"]["name"], p.scene);
  EXPECT_EQ(d["shared"]["Category"], p.category);
  if (p.index >= 0) {
    EXPECT_EQ(d["shared"]["Index"], p.index);
  }
  EXPECT_EQ(d["shared"]["ParentScene"], p.parent);
  ExpectNoErrors(d);
}

}  // namespace hj::test
