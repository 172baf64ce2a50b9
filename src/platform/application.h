#pragma once
#include <string>

namespace hj {

enum class Reachability { Offline, MobileData, LocalNetwork };

namespace App {
void Quit();
// Hands an http or https address to the system's opener; anything else is
// refused with a log line.
void OpenAddress(const std::string& url);
Reachability NetworkReach();
// True when the app runs inside the editor (--editor).
bool InEditor();
}  // namespace App

// The engine's log: plain and error lines.
namespace Log {
void Write(const std::string& line);
void Error(const std::string& line);
// Engine diagnostics, shown with --debug.
void Debug(const std::string& line);
}  // namespace Log

}  // namespace hj
