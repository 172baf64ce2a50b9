#pragma once
#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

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

// The slot of the right answer of the grown-ups' gate open in a state dump;
// -1 when none is open.
inline int GateAnswerSlot(const nlohmann::json& dump) {
  if (!dump.contains("objects")) return -1;
  for (const auto& o : dump["objects"])
    if (o.value("name", "") == "ParentGate")
      for (const auto& c : o["components"])
        if (c.value("type", "") == "ParentGate") return c["fields"]["answerSlot"].get<int>();
  return -1;
}

// A replay line that taps the gate's right answer (or, with wrong set, the
// next slot's) at this frame; empty when the dump has no gate open.
inline std::string GateAnswerLine(const nlohmann::json& dump, long long frame, bool wrong = false) {
  const int slot = GateAnswerSlot(dump);
  if (slot < 0) return "";
  return std::to_string(frame) + " click GateAnswer" + std::to_string(wrong ? (slot + 1) % 3 : slot) + "\n";
}

}  // namespace hj::test
