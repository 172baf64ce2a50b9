// Sound on the controller's own audio source, over a small store of clips.
#include <functional>

#include "core_fixture.h"
#include "platform/audio_source.h"

namespace hj::test::core {
namespace {

class SoundTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    const std::string noSource =
        R"({"objects": [{"name": "GameController", "tag": "GameController", "components": [{"type": "GameController"}]}]})";
    sw.LoadScenes({{"HomeScene", ControllerScene()}, {"SilentScene", noSource}});
    gc = SceneController(sw.world());
    ASSERT_NE(gc, nullptr);
    source = gc->Get<AudioSource>();
    ASSERT_NE(source, nullptr);
  }
  std::string ClipPath() const { return source->clip ? source->clip->path() : std::string("<none>"); }

  TestWorld sw{WorldOptions{.store = TestStore::Small}};
  GameController* gc = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(SoundTest, SecondSoundReplacesTheFirstAndPlaysFromItsStart) {
  gc->PlaySoundFile("Sounds/Alphabets/alif");
  EXPECT_EQ(ClipPath(), "Sounds/Alphabets/alif");
  EXPECT_TRUE(gc->IsPlayingSound());
  sw.Frames(10);
  ASSERT_TRUE(gc->IsPlayingSound());

  gc->PlaySoundFile("Sounds/hijaiyah/ba");
  EXPECT_EQ(ClipPath(), "Sounds/hijaiyah/ba");
  EXPECT_TRUE(gc->IsPlayingSound());
  sw.Frames(kBaFrames - 1);
  EXPECT_TRUE(gc->IsPlayingSound());  // its whole length, counted from the second call
  sw.Frames(2);
  EXPECT_FALSE(gc->IsPlayingSound());  // and nothing of the first is left
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundTest, PathNamingNoClipLeavesSilence) {
  gc->PlaySoundFile("Sounds/Alphabets/alif");
  ASSERT_TRUE(gc->IsPlayingSound());
  for (const char* path : {"Sounds/Alphabets/nothing", "", "Pictures/hijaiyah_green/ha", "Sounds/Alphabets/"}) {
    SCOPED_TRACE(path);
    gc->PlaySoundFile(path);
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(gc->IsPlayingSound());
  }
}

TEST_F(SoundTest, NamedSoundsPlayFromTheirFolders) {
  struct Case {
    const char* what;
    std::function<void()> play;
    const char* clip;
  };
  const Case cases[] = {
      {"PlayAlphabet", [&] { gc->PlayAlphabet("alif"); }, "Sounds/Alphabets/alif"},
      {"PlaySound", [&] { GameController::SetCategory(0); GameController::SetIndex(1); gc->PlaySound(); },
       "Sounds/hijaiyah/ba"},
      {"SoundWin", [&] { gc->PlaySoundFile(GameController::SoundWin()); }, "Audio/SoundWin"},
      {"PlayAudioClip", [&] { gc->PlayAudioClip(gc->LoadAudioClipConnect(12)); }, "Sounds/connect/baasa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gc->StopSound();
    GameController::SetIndex(0);
    c.play();
    EXPECT_EQ(ClipPath(), c.clip);
    EXPECT_TRUE(gc->IsPlayingSound());
  }
}

TEST_F(SoundTest, CurrentItemOutsideTheListPlaysNothing) {
  GameController::SetCategory(0);
  GameController::SetIndex(1);
  gc->PlaySound();
  ASSERT_TRUE(gc->IsPlayingSound());
  GameController::SetIndex(30);
  gc->PlaySound();
  EXPECT_EQ(source->clip, nullptr);
  EXPECT_FALSE(gc->IsPlayingSound());
  gc->PlayAudioClip(nullptr);
  EXPECT_FALSE(gc->IsPlayingSound());
}

TEST_F(SoundTest, IsPlayingUntilTheClipEnds) {
  gc->PlayAlphabet("alif");
  sw.Frames(kAlifFrames - 1);
  EXPECT_TRUE(gc->IsPlayingSound());
  sw.Frames(2);
  EXPECT_FALSE(gc->IsPlayingSound());
  EXPECT_EQ(ClipPath(), "Sounds/Alphabets/alif");  // the clip stays, it just ended
}

TEST_F(SoundTest, StopSilencesAndChangesNothingWhenIdle) {
  gc->StopSound();
  EXPECT_FALSE(gc->IsPlayingSound());
  EXPECT_EQ(source->clip, nullptr);

  gc->PlayAlphabet("alif");
  ASSERT_TRUE(gc->IsPlayingSound());
  gc->StopSound();
  EXPECT_FALSE(gc->IsPlayingSound());
  gc->StopSound();
  EXPECT_FALSE(gc->IsPlayingSound());
  EXPECT_EQ(ClipPath(), "Sounds/Alphabets/alif");
}

TEST_F(SoundTest, ControllerWithoutASourceDoesNothing) {
  gc->PlayAlphabet("alif");
  ASSERT_TRUE(gc->IsPlayingSound());

  auto detached = std::make_shared<GameController>();
  detached->PlaySoundFile("Sounds/hijaiyah/ba");
  detached->PlayAlphabet("alif");
  detached->PlaySound();
  detached->PlayAudioClip(detached->LoadAudioClip("Sounds/hijaiyah/ba"));
  EXPECT_FALSE(detached->IsPlayingSound());
  detached->StopSound();
  // The scene's own source is not touched.
  EXPECT_EQ(ClipPath(), "Sounds/Alphabets/alif");
  EXPECT_TRUE(gc->IsPlayingSound());

  // A controller object set up without an audio source.
  sw.world().RequestLoad("SilentScene");
  sw.Frames(1);
  GameController* silent = SceneController(sw.world());
  ASSERT_NE(silent, nullptr);
  silent->PlayAlphabet("alif");
  EXPECT_FALSE(silent->IsPlayingSound());
  silent->StopSound();
}

}  // namespace
}  // namespace hj::test::core
