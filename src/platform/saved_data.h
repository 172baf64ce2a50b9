#pragma once
#include <optional>
#include <string>

// Small records the app keeps on this device between runs (a child's progress),
// by name. Where they live is the device's: a per-user folder on the desktop, the
// browser's local storage on the web; nothing is sent anywhere.
namespace hj::SavedData {
// What was last written under this name; nothing when it never was, or when it cannot
// be read (the reason in *problem, if given).
std::optional<std::string> Read(const std::string& name, std::string* problem = nullptr);
// Replaces the record whole: a later read sees the old or the new, never a mix. False
// when it could not be written.
bool Write(const std::string& name, const std::string& bytes);
// Moves a record that could not be understood out of the way, kept beside for a look,
// so that the next write starts afresh.
void SetAside(const std::string& name);
}  // namespace hj::SavedData
