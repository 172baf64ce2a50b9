#include "engine/button_binding.h"
#include "platform/registry.h"
#include "platform/application.h"
#include "platform/ui.h"

namespace hj {

// -----------------------------------------------------------------------------
Button::~Button() = default;

void ButtonBinding::Set(Button& b, std::shared_ptr<ButtonBinding> binding) { b.binding_ = std::move(binding); }
const ButtonBinding* ButtonBinding::Get(const Button& b) { return b.binding_.get(); }

void Button::Click() {
  if (!binding_ || !touchable) return;
  if (confirmFirst) {
    std::weak_ptr<Component> self = weak_from_this();
    App::Confirm([self] {
      // The step may pass long after the click: the button may have gone.
      if (auto b = std::static_pointer_cast<Button>(self.lock()); b && b->owner()) b->RunBindings();
    });
    return;
  }
  RunBindings();
}

void Button::RunBindings() {
  if (!binding_) return;
  if (clicking_) {
    // A bound operation that clicks this button again (itself, or through
    // another button) would never end.
    Log::Debug("a click re-entered its own button, ignored");
    return;
  }
  clicking_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{clicking_};
  auto keep = binding_;  // a call may load a scene or destroy this button
  for (const auto& call : keep->calls)
    if (auto t = call.target.lock(); t && t->owner() && call.operation)
      call.operation->call(*t, call.argument);
}

void Button::Describe(Describer<Button>& d) {
  d.Field("touchable", &Button::touchable)
      .Field("confirmFirst", &Button::confirmFirst)
      .Field("focusFirst", &Button::focusFirst)
      .Operation("Click", &Button::Click);
}

}  // namespace hj
