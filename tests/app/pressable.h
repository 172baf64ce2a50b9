#pragma once
// What a scene offers to press, found from its objects themselves (not from
// the keyboard's own list), for the tests that walk it with keys.
#include <set>
#include <string>

#include "engine/button_binding.h"
#include "engine/keyboard_focus.h"
#include "engine/layout.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj::test {

inline std::string Describe(const FocusTarget& t) {
  return t.kind == FocusTarget::Kind::GuiButton ? "GUI button " + std::to_string(t.index) : t.name;
}

// Bound buttons whose centre lies on the scene's screen (a portrait
// window's band), GUI buttons, focusable colliders; a backdrop over the
// whole screen is not a thing to press.
inline std::set<std::string> Pressable(World& w) {
  std::set<std::string> out;
  const int sw = w.device().ScreenWidth(), sh = w.device().ScreenHeight();
  const Rect area = SceneArea(sw, sh);
  for (const auto& o : w.objects()) {
    if (!o->activeInTree()) continue;
    if (auto* b = o->Get<Button>(); b && b->isLive() && b->touchable) {
      const ButtonBinding* binding = ButtonBinding::Get(*b);
      const Rect r = UiRect(*o, sw, sh);
      const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
      const bool wholeScreen = r.x <= area.x && r.y <= area.y && r.x + r.width >= area.x + area.width &&
                               r.y + r.height >= area.y + area.height;
      if (binding && !binding->calls.empty() && !wholeScreen && area.Contains(cx, cy)) out.insert(o->name());
    }
    if (auto* c = o->Get<Collider>(); c && c->isLive() && c->focusable) out.insert(o->name());
  }
  for (const auto& b : w.lastGuiButtons()) out.insert("GUI button " + std::to_string(b.id));
  for (const auto& b : w.lastGuiButtonsOutOfView()) out.insert("GUI button " + std::to_string(b.id));
  return out;
}

}  // namespace hj::test
