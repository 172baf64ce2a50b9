#pragma once
#include <map>
#include <string>

#include "platform/scene_object.h"

namespace hj {

// Drives its object between two states by one boolean parameter: with the
// parameter true the object sits at its hidden offset and faded out (if
// fade is set), with it false at its shown place. Changes glide over
// duration seconds of real time.
class Animator : public Component {
 public:
  std::string parameter = "isHidden";
  bool initialValue = true;
  // Offset of the hidden state: reference pixels for interface elements,
  // world units otherwise.
  Vector2 hiddenOffset{0, 600};
  bool fade = false;
  float duration = 0.3f;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // 0 shown, 1 hidden; between while gliding.
  float progress() const { return progress_; }

  void Awake() override;
  void Update() override;

 private:
  std::map<std::string, bool> values_;
  float progress_ = 1;
  bool placed_ = false;
  Vector3 shownLocal_{};
};

}  // namespace hj
