#pragma once
#include <functional>
#include <string>

namespace hj {

struct Scene {
  std::string name;
  int buildIndex = -1;
};

// Scenes are known by name and by their position in the build list. A load
// asked for during a frame happens after that frame; the last request wins.
namespace Scenes {
void Load(const std::string& name);
void Load(int buildIndex);
Scene Active();
int Count();

// Called after a scene's objects have been created and enabled.
using SceneLoadedHandler = std::function<void(const Scene&)>;
using SubscriptionId = unsigned long long;
SubscriptionId SubscribeSceneLoaded(SceneLoadedHandler handler);
void UnsubscribeSceneLoaded(SubscriptionId id);
}  // namespace Scenes

}  // namespace hj
