#pragma once
// The grown-ups' gate as a state dump shows it, for tests that run the binary.
#include <string>

#include <nlohmann/json.hpp>

#include "support/gate.h"

namespace hj::test {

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
