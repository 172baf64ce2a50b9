#pragma once
// A test-only component that records its hooks, for the engine tests.
#include <string>
#include <vector>

#include "platform/game_time.h"
#include "platform/registry.h"
#include "platform/scene_manager.h"
#include "platform/scene_object.h"

namespace hj::test {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

class Probe : public Component {
 public:
  std::string label;
  Ref<GameObject> other;
  int counter = 0;
  void Awake() override { Events().push_back(label + ".awake"); }
  void OnEnable() override {
    Events().push_back(label + ".enable");
    sub_ = SceneManager::SubscribeSceneLoaded([this](const Scene& s) { Events().push_back(label + ".loaded:" + s.name); });
  }
  void OnDisable() override {
    Events().push_back(label + ".disable");
    SceneManager::UnsubscribeSceneLoaded(sub_);
  }
  void Start() override { Events().push_back(label + ".start"); }
  void Update() override { ++counter; }
  void OnMouseDown() override { Events().push_back(label + ".touched"); }
  void OnDestroy() override { Events().push_back(label + ".destroy"); }
  void Bump() { ++counter; }
  void Add(int n) { counter += n; }

 private:
  SceneManager::SubscriptionId sub_ = 0;
};

inline void RegisterProbe(ComponentRegistry& r) {
  if (r.Find("Probe")) return;
  r.Register<Probe>("Probe")
      .Field("label", &Probe::label)
      .Field("other", &Probe::other)
      .State("counter", &Probe::counter)
      .Operation("Bump", &Probe::Bump)
      .Operation("Add", &Probe::Add);
}

}  // namespace hj::test
