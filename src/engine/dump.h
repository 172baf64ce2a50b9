#pragma once
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace hj {

class World;

// The format of the dump; raised when a key changes meaning or goes.
inline constexpr int kDumpVersion = 2;

// Sections that the app adds to the dump (its shared state, the SDKs).
using DumpSections = std::map<std::string, std::function<nlohmann::json()>>;

// The running app as JSON: time, scene, objects with their components and
// fields, the last GUI pass, the log, opened addresses, the quit request.
nlohmann::json DumpState(const World& world, const DumpSections& sections);

}  // namespace hj
