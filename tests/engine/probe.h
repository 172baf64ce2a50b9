#pragma once
// A test-only component that records its hooks, for the engine tests.
#include <string>
#include <vector>

#include "platform/game_time.h"
#include "platform/registry.h"
#include "platform/scenes.h"
#include "platform/scene_object.h"

namespace hj::test {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

class Probe : public Component {
 public:
  std::string label;
  Ref<SceneObject> other;
  int counter = 0;
  void OnCreate() override { Events().push_back(label + ".awake"); }
  void OnEnabled() override {
    Events().push_back(label + ".enable");
    sub_ = Scenes::SubscribeSceneLoaded([this](const Scene& s) { Events().push_back(label + ".loaded:" + s.name); });
  }
  void OnDisabled() override {
    Events().push_back(label + ".disable");
    Scenes::UnsubscribeSceneLoaded(sub_);
  }
  void OnStart() override { Events().push_back(label + ".start"); }
  void EachFrame() override { ++counter; }
  void OnTouched() override { Events().push_back(label + ".touched"); }
  void OnDestroyed() override { Events().push_back(label + ".destroy"); }
  static void Describe(Describer<Probe>& d) {
    d.Field("label", &Probe::label)
        .Field("other", &Probe::other)
        .State("counter", &Probe::counter)
        .Operation("Bump", &Probe::Bump)
        .Operation("Add", &Probe::Add);
  }
  void Bump() { ++counter; }
  void Add(int n) { counter += n; }

 private:
  Scenes::SubscriptionId sub_ = 0;
};

inline void RegisterProbe(ComponentRegistry& r) {
  if (!r.Find("Probe")) r.Add<Probe>("Probe");
}

}  // namespace hj::test
