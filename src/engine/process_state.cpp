#include "platform/process_state.h"

#include <utility>
#include <vector>

namespace hj::ProcessState {
namespace {
std::vector<std::pair<std::string, std::function<void()>>>& Entries() {
  static std::vector<std::pair<std::string, std::function<void()>>> entries;
  return entries;
}
}  // namespace

bool AddReset(std::string name, std::function<void()> reset) {
  for (auto& [n, fn] : Entries())
    if (n == name) {
      fn = std::move(reset);
      return true;
    }
  Entries().emplace_back(std::move(name), std::move(reset));
  return true;
}

void ResetAll() {
  for (auto& [_, fn] : Entries()) fn();
}

}  // namespace hj::ProcessState
