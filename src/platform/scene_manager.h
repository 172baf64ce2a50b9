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
namespace SceneManager {
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
Scene GetActiveScene();
int sceneCountInBuildSettings();
// True when the build list has a scene of that name.
bool HasScene(const std::string& name);

// Called after a scene's objects have been created and enabled.
using SceneLoadedHandler = std::function<void(const Scene&)>;
using SubscriptionId = unsigned long long;
SubscriptionId SubscribeSceneLoaded(SceneLoadedHandler handler);
void UnsubscribeSceneLoaded(SubscriptionId id);
}  // namespace SceneManager

}  // namespace hj
