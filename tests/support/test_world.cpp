#include "support/test_world.h"

#include "app/app.h"
#include "engine/scene_file.h"

namespace hj::test {

ComponentRegistry& Registry() {
  auto& r = ComponentRegistry::Instance();
  if (r.types().empty()) RegisterAllComponents(r);
  return r;
}

TestWorld::TestWorld(int width, int height, float dpi) : device_(width, height, dpi) {
  world_ = std::make_unique<World>(device_, HJ_RESOURCES_DIR, Registry());
}

void TestWorld::LoadScenes(const std::vector<std::pair<std::string, std::string>>& namedJson, int start) {
  std::vector<SceneFile> scenes;
  for (const auto& [name, text] : namedJson)
    scenes.push_back(ParseScene(nlohmann::json::parse(text), name, name + ".json", Registry()));
  world_->SetBuildList(std::move(scenes));
  world_->LoadSceneNow(start);
}

void TestWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) world_->Frame();
}

void TestWorld::Tap(float x, float y) {
  InputEvent down{InputEvent::Kind::PointerDown, x, y, 0};
  world_->QueueInput({InputEvent::Kind::PointerMove, x, y, 0});
  world_->QueueInput(down);
  world_->Frame();
  world_->QueueInput({InputEvent::Kind::PointerUp, x, y, 0});
  world_->Frame();
}

}  // namespace hj::test
