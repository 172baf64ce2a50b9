#pragma once
#include <functional>
#include <string>

// Process-wide state (the controller's shared fields, the music object, the
// ad manager, the promotion counter) registers how to go back to its
// start-of-process values; tests call ResetAll between cases.
namespace hj::ProcessState {
// Returns true, so a file can register with a static initialiser.
bool AddReset(std::string name, std::function<void()> reset);
void ResetAll();
}  // namespace hj::ProcessState
