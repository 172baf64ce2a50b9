#pragma once
#include <functional>
#include <string>

namespace hj {

enum class Reachability { Offline, MobileData, LocalNetwork };

namespace App {
void Quit();
// Hands an http or https address to the system's opener once the
// confirmation step has been passed (see Confirm); anything else is
// refused with a debug line.
void OpenAddress(const std::string& url);

// The step the app puts before leaving it and before any button marked
// confirmFirst: it is given the action and runs it once passed, or drops it.
using Confirmation = std::function<void(std::function<void()> proceed)>;
// Returns the step it replaces.
Confirmation SetConfirmation(Confirmation step);
// Runs proceed through the confirmation step. Without a step installed, and
// from inside an action that has already passed it, proceed runs at once.
void Confirm(std::function<void()> proceed);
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
