#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace hj {

// Drives its object between two states by one boolean parameter: with the
// parameter true the object sits at its hidden offset and faded out (if
// fade is set), with it false at its shown place. Changes glide over
// duration seconds of real time, so a paused game still animates its
// panels. Children move with the object; a fade covers their images and
// texts too, and buttons under a hidden (or hiding) object take no clicks.
class Animator : public Component {
 public:
  static void Describe(Describer<Animator>& d);
  std::string parameter = "isHidden";
  bool initialValue = true;
  // Offset of the hidden state: reference pixels for interface elements,
  // world units otherwise.
  Vector2 hiddenOffset{0, 600};
  bool fade = false;
  float duration = 0.3f;
  // A touch on the object's collider flips the parameter.
  bool toggleOnTouch = false;

  void SetFlag(const std::string& name, bool value);
  bool GetFlag(const std::string& name) const;
  // The driving parameter, for button bindings.
  void SetValue(bool value) { SetFlag(parameter, value); }
  void Toggle() { SetFlag(parameter, !GetFlag(parameter)); }
  // 0 shown, 1 hidden; between while gliding.
  float progress() const { return progress_; }

  void OnCreate() override;
  void EachFrame() override;
  void OnTouched() override;

 private:
  void Place();
  void Apply();

  std::map<std::string, bool> values_;
  float progress_ = 1;
  bool placed_ = false;
  Vector3 shownLocal_{};
  struct Faded {
    std::weak_ptr<Component> element;
    float alpha;
  };
  struct Blocked {
    std::weak_ptr<Component> button;
    bool touchable;
  };
  std::vector<Faded> faded_;
  std::vector<Blocked> buttons_;
};

}  // namespace hj
