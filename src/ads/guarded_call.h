#pragma once
#include <exception>

#include "core/game_controller.h"
#include "platform/application.h"

// Runs an operation that calls into an SDK. Whatever it raises ends the
// operation; in debug mode the message alone goes to the log, otherwise it is
// dropped. True when the operation ran to its end.
template <class F>
bool GuardedCall(F&& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    if (GameController::IsDebugMode()) hj::Log::Write(e.what());
  } catch (...) {
    if (GameController::IsDebugMode()) hj::Log::Write("unknown exception");
  }
  return false;
}
