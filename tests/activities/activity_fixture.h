#pragma once
// Shared pieces of the activity tests over the bundled scenes
// (TestWorld::LoadBundled): small look-ups into what they show.
#include <gtest/gtest.h>

#include <string>

#include "core/game_controller.h"
#include "platform/audio_source.h"
#include "platform/process_state.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test::activities {

inline std::string SpritePath(const Image& i) { return i.sprite ? i.sprite->path() : std::string(); }
inline std::string ClipPath(const AudioSource& a) { return a.clip ? a.clip->path() : std::string(); }

// Every test starts from the start-of-process shared state.
class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override { ProcessState::ResetAll(); }
  void TearDown() override { ProcessState::ResetAll(); }
};

}  // namespace hj::test::activities
