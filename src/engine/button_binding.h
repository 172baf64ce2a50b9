#pragma once
#include <memory>
#include <vector>

#include "platform/registry.h"
#include "platform/ui.h"

namespace hj {

// The operations a button calls, resolved when its scene is built.
struct ButtonBinding {
  struct Call {
    std::weak_ptr<Component> target;
    const OperationInfo* operation;
    OpArg argument;
  };
  std::vector<Call> calls;

  static void Set(Button& b, std::shared_ptr<ButtonBinding> binding);
  static const ButtonBinding* Get(const Button& b);
};

}  // namespace hj
