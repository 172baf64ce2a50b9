#include "platform/animator.h"
#include "platform/registry.h"

#include <algorithm>

#include "platform/game_time.h"
#include "platform/ui.h"

namespace hj {

void Animator::OnCreate() {
  values_[parameter] = initialValue;
  progress_ = initialValue ? 1.0f : 0.0f;
  Place();
  Apply();
}

void Animator::SetFlag(const std::string& name, bool value) { values_[name] = value; }

bool Animator::GetFlag(const std::string& name) const {
  auto it = values_.find(name);
  return it != values_.end() && it->second;
}

void Animator::OnTouched() {
  if (toggleOnTouch) Toggle();
}

// Remembers the shown place and what the fade and the click guard act on.
void Animator::Place() {
  SceneObject* o = owner();
  if (!o || placed_) return;
  placed_ = true;
  auto* rt = o->Get<InterfaceRect>();
  shownLocal_ = rt ? Vector3{rt->position.x, rt->position.y, 0} : o->localPosition();
  std::vector<SceneObject*> stack{o};
  while (!stack.empty()) {
    SceneObject* g = stack.back();
    stack.pop_back();
    for (const auto& c : g->components()) {
      if (auto* img = dynamic_cast<Image*>(c.get())) faded_.push_back({c, img->color.a});
      if (auto* t = dynamic_cast<Text*>(c.get())) faded_.push_back({c, t->color.a});
      if (auto* b = dynamic_cast<Button*>(c.get())) buttons_.push_back({c, b->touchable});
    }
    for (auto* k : g->children()) stack.push_back(k);
  }
}

void Animator::Apply() {
  SceneObject* o = owner();
  if (!o) return;
  // Ease in and out.
  float e = progress_ * progress_ * (3 - 2 * progress_);
  if (auto* rt = o->Get<InterfaceRect>()) {
    rt->position = {shownLocal_.x + hiddenOffset.x * e, shownLocal_.y + hiddenOffset.y * e};
  } else {
    o->SetLocalPosition({shownLocal_.x + hiddenOffset.x * e, shownLocal_.y + hiddenOffset.y * e, shownLocal_.z});
  }
  if (fade)
    for (const auto& f : faded_)
      if (auto c = f.element.lock()) {
        float alpha = f.alpha * (1 - e);
        if (auto* img = dynamic_cast<Image*>(c.get())) img->color.a = alpha;
        if (auto* t = dynamic_cast<Text*>(c.get())) t->color.a = alpha;
      }
  bool hidden = GetFlag(parameter);
  for (const auto& b : buttons_)
    if (auto c = b.button.lock()) static_cast<Button*>(c.get())->touchable = b.touchable && !hidden;
}

void Animator::EachFrame() {
  if (!owner()) return;
  Place();
  float target = GetFlag(parameter) ? 1.0f : 0.0f;
  float step = duration > 0 ? Time::RealFrameSeconds() / duration : 1.0f;
  if (progress_ < target) progress_ = std::min(target, progress_ + step);
  if (progress_ > target) progress_ = std::max(target, progress_ - step);
  Apply();
}

void Animator::Describe(Describer<Animator>& d) {
  d.Field("parameter", &Animator::parameter)
      .Field("initialValue", &Animator::initialValue)
      .Field("hiddenOffset", &Animator::hiddenOffset)
      .Field("fade", &Animator::fade)
      .Field("duration", &Animator::duration)
      .Field("toggleOnTouch", &Animator::toggleOnTouch)
      .Operation("Toggle", &Animator::Toggle)
      .Operation("SetValue", &Animator::SetValue)
      .StateGetter("value", FieldKind::Bool, [](const Animator& a) { return a.GetFlag(a.parameter); })
      .StateGetter("progress", FieldKind::Float, [](const Animator& a) { return a.progress(); });
}

}  // namespace hj
