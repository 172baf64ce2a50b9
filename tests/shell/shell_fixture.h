#pragma once
// Shared pieces of the shell tests: tiny scenes with a controller and a
// camera, and a clean start of the shared state and the music.
#include <gtest/gtest.h>

#include <string>

#include "core/game_controller.h"
#include "shell/game_music.h"
#include "support/test_world.h"

namespace hj::test::shell {

// A controller scene (support/test_world.h) with a main camera, followed
// by the given objects.
inline std::string Scene(const std::string& objects = "") {
  const std::string camera =
      R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true}]})";
  return ControllerScene(objects.empty() ? camera : camera + ",\n" + objects);
}

// Every test starts from the start-of-process shared state and no music.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameController::ResetSharedState();
    GameMusic::ResetInstance();
  }
  void TearDown() override {
    GameController::ResetSharedState();
    GameMusic::ResetInstance();
  }
};

}  // namespace hj::test::shell
