#include "platform/animator.h"

#include <algorithm>

#include "platform/game_time.h"
#include "platform/ui.h"

namespace hj {

void Animator::Awake() {
  values_[parameter] = initialValue;
  progress_ = initialValue ? 1.0f : 0.0f;
}

void Animator::SetBool(const std::string& name, bool value) { values_[name] = value; }

bool Animator::GetBool(const std::string& name) const {
  auto it = values_.find(name);
  return it != values_.end() && it->second;
}

void Animator::Update() {
  GameObject* o = gameObject();
  if (!o) return;
  auto* rt = o->GetComponent<RectTransform>();
  if (!placed_) {
    shownLocal_ = rt ? Vector3{rt->position.x, rt->position.y, 0} : o->localPosition();
    placed_ = true;
  }
  float target = GetBool(parameter) ? 1.0f : 0.0f;
  float step = duration > 0 ? Time::unscaledDeltaTime() / duration : 1.0f;
  if (progress_ < target) progress_ = std::min(target, progress_ + step);
  if (progress_ > target) progress_ = std::max(target, progress_ - step);
  // Ease in and out.
  float e = progress_ * progress_ * (3 - 2 * progress_);
  if (rt) {
    rt->position = {shownLocal_.x + hiddenOffset.x * e, shownLocal_.y + hiddenOffset.y * e};
  } else {
    o->SetLocalPosition({shownLocal_.x + hiddenOffset.x * e, shownLocal_.y + hiddenOffset.y * e, shownLocal_.z});
  }
  if (fade) {
    float alpha = 1 - e;
    if (auto* img = o->GetComponent<Image>()) img->color.a = alpha;
    if (auto* t = o->GetComponent<Text>()) t->color.a = alpha;
  }
}

}  // namespace hj
