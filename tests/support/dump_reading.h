#pragma once
// Reading the state dump the binary writes, for tests that run it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

namespace hj::test {

// The named object of a dump, or null when the dump has none by that name.
inline const nlohmann::json& DumpObject(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return o;
  static const nlohmann::json none;
  return none;
}

// A field of any of the object's components; null when none has it.
inline nlohmann::json DumpField(const nlohmann::json& dump, const std::string& object, const std::string& field) {
  for (const auto& c : DumpObject(dump, object)["components"])
    if (c["fields"].contains(field)) return c["fields"][field];
  return nullptr;
}

// Whether two dumped rectangles [x, y, width, height] share any area.
inline bool RectsMeet(const nlohmann::json& a, const nlohmann::json& b) {
  const auto v = [](const nlohmann::json& r, int i) { return r[i].get<float>(); };
  return v(a, 0) < v(b, 0) + v(b, 2) && v(b, 0) < v(a, 0) + v(a, 2) && v(a, 1) < v(b, 1) + v(b, 3) &&
         v(b, 1) < v(a, 1) + v(a, 3);
}

// The scenes the app's build list names, in its order.
inline std::vector<std::string> BundledScenes() {
  const nlohmann::json list = nlohmann::json::parse(ReadText(std::string(HJ_SOURCE_DIR) + "/scenes/build.json"));
  return list["scenes"].get<std::vector<std::string>>();
}

}  // namespace hj::test
