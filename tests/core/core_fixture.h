#pragma once
// Shared pieces of the controller tests: three small scenes, the scene's
// controller, and a clean start of the process-wide state for every test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_controller.h"
#include "engine/world.h"
#include "platform/process_state.h"
#include "support/test_world.h"

namespace hj::test::core {

inline std::vector<std::pair<std::string, std::string>> ThreeScenes() {
  return {{"HomeScene", ControllerScene()}, {"MainScene", ControllerScene()}, {"PlayScene", ControllerScene()}};
}

// The controller component of the scene's tagged object.
inline GameController* SceneController(World& w) {
  auto* obj = w.FindByTag("GameController");
  return obj ? obj->Get<GameController>() : nullptr;
}

// Every test starts from the start-of-process shared state.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ProcessState::ResetAll(); }
  void TearDown() override { ProcessState::ResetAll(); }
};

}  // namespace hj::test::core
