#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/application.h"

namespace hj::test {

// While it lives, the app's confirmation step passes every action at once:
// for tests of what a control does once the grown-ups' gate is passed.
class PassConfirmations {
 public:
  PassConfirmations() : previous_(App::SetConfirmation([](std::function<void()> proceed) { proceed(); })) {}
  ~PassConfirmations() { App::SetConfirmation(std::move(previous_)); }
  PassConfirmations(const PassConfirmations&) = delete;
  PassConfirmations& operator=(const PassConfirmations&) = delete;

 private:
  App::Confirmation previous_;
};

}  // namespace hj::test
