#pragma once
#include <string>

namespace hj {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Application {
void Quit();
// Hands an http or https address to the system's opener; anything else is
// refused with a log line.
void OpenURL(const std::string& url);
NetworkReachability internetReachability();
// True when the app runs inside the editor (--editor).
bool isEditor();
}  // namespace Application

// The engine's log: plain and error lines.
namespace Debug {
void Log(const std::string& line);
void LogError(const std::string& line);
// Engine diagnostics, shown with --debug.
void LogDebug(const std::string& line);
}  // namespace Debug

}  // namespace hj
