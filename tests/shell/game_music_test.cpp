// The background music across scene loads and the speaker button.
#include <algorithm>
#include <functional>
#include <string>

#include "platform/audio_source.h"
#include "platform/game_time.h"
#include "platform/ui.h"
#include "shell/game_music.h"
#include "shell/game_music_on_off.h"
#include "shell_fixture.h"

namespace hj::test::shell {
namespace {

// The music object; with audioFirst its audio source comes before the
// music component.
std::string Music(bool audioFirst = false) {
  std::string music = R"({"type": "GameMusic"})";
  std::string audio = R"({"type": "AudioSource", "clip": "Audio/Music", "loop": true, "playOnCreate": true})";
  return R"({"name": "GameMusic", "tag": "GameMusic", "components": [)" +
         (audioFirst ? audio + ", " + music : music + ", " + audio) + "]}";
}

const std::string kSpeaker = R"({"name": "Speaker", "components": [
  {"type": "InterfaceRect", "anchor": [1, 0], "position": [-50, 50], "size": [80, 80]},
  {"type": "Image", "sprite": "UI/speaker_on"},
  {"type": "Button", "onPress": [{"operation": "SetMusicOnOff"}]},
  {"type": "GameMusicOnOff", "speakerOn": "UI/speaker_on", "speakerOff": "UI/speaker_off"}]})";

class GameMusicTest : public ShellTest {
 protected:
  // Home (build index 0) and another scene, each with its own music object.
  void Start(bool audioFirst = false, bool speakerFirst = false) {
    std::string home = speakerFirst ? kSpeaker + ",\n" + Music(audioFirst) : Music(audioFirst) + ",\n" + kSpeaker;
    sw.LoadScenes({{"HomeScene", Scene(home)}, {"MainScene", Scene(Music(audioFirst))}});
    sw.Frames(1);
  }
  int MusicStarts() {
    const auto& p = sw.device().plays;
    return static_cast<int>(std::count(p.begin(), p.end(), "Audio/Music"));
  }
  AudioSource& Audio() { return *GameMusic::Instance()->Get<AudioSource>(); }
  // Whether any music object's source sounds now.
  bool AnyMusicSounds() {
    for (auto* o : sw.Tagged("GameMusic"))
      if (auto* a = o->Get<AudioSource>(); a && a->isPlaying()) return true;
    return false;
  }
  GameMusicOnOff* Speaker() {
    auto* o = sw.Named("Speaker");
    return o ? o->Get<GameMusicOnOff>() : nullptr;
  }
  std::string SpeakerPicture() {
    auto* img = sw.Named("Speaker")->Get<Image>();
    return img->sprite ? img->sprite->path() : "";
  }

  TestWorld sw;
};

// With the music component first, a copy never starts its audio at all;
// with its audio source first, the copy's own start comes before the music
// component can act, and is stopped in the same creation pass.
class MusicCopyTest : public GameMusicTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MusicCopyTest, TheFirstMusicSurvivesLoadsAndLaterCopiesRemoveThemselves) {
  const bool audioFirst = GetParam();
  const int copyStarts = audioFirst ? 1 : 0;
  Start(audioFirst);
  GameMusic* first = GameMusic::Instance();
  ASSERT_NE(first, nullptr);
  SceneObject* music = first->owner();
  EXPECT_EQ(MusicStarts(), 1);
  EXPECT_TRUE(Audio().isPlaying());

  for (int scene : {1, 0, 1}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    int starts = MusicStarts();
    sw.Go(scene);
    // Right after the load: the copy is out of the way and silent.
    EXPECT_EQ(GameMusic::Instance(), first);
    for (auto* o : sw.Tagged("GameMusic"))
      if (o != music) {
        EXPECT_FALSE(o->activeInTree());
        EXPECT_FALSE(o->Get<AudioSource>()->isPlaying());
      }
    sw.Frames(1);
    ASSERT_EQ(sw.Tagged("GameMusic"), std::vector<SceneObject*>{music});
    EXPECT_TRUE(Audio().isPlaying());
    EXPECT_EQ(MusicStarts(), starts + copyStarts);  // the music itself is never restarted
  }
}

INSTANTIATE_TEST_SUITE_P(ComponentOrder, MusicCopyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AudioSourceFirst" : "MusicFirst"; });

// The speaker before or after the music object in the home scene's file.
class SpeakerTest : public GameMusicTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SpeakerTest, MusicSwitchedOffStaysOffAcrossScenesAndBackHome) {
  Start(false, GetParam());
  EXPECT_EQ(SpeakerPicture(), "UI/speaker_on");
  Speaker()->SetMusicOnOff();
  EXPECT_EQ(SpeakerPicture(), "UI/speaker_off");
  EXPECT_FALSE(GameMusic::Instance()->isPlaying);
  EXPECT_FALSE(Audio().isPlaying());
  const int starts = MusicStarts();

  sw.Go(1);
  EXPECT_FALSE(AnyMusicSounds());
  sw.Frames(2);
  sw.Go(0);
  // The new button shows the state of the music that survived, at once.
  EXPECT_FALSE(AnyMusicSounds());
  EXPECT_EQ(SpeakerPicture(), "UI/speaker_off");
  sw.Frames(2);
  EXPECT_FALSE(AnyMusicSounds());
  EXPECT_EQ(MusicStarts(), starts);  // nothing was played, not even for a frame
  EXPECT_EQ(sw.Tagged("GameMusic").size(), 1u);
  EXPECT_FALSE(GameMusic::Instance()->isPlaying);

  // The new button works the surviving music: it starts from the beginning.
  Speaker()->SetMusicOnOff();
  EXPECT_EQ(SpeakerPicture(), "UI/speaker_on");
  EXPECT_TRUE(GameMusic::Instance()->isPlaying);
  EXPECT_TRUE(Audio().isPlaying());
  EXPECT_EQ(MusicStarts(), starts + 1);
  Speaker()->SetMusicOnOff();
  EXPECT_FALSE(Audio().isPlaying());
  EXPECT_EQ(SpeakerPicture(), "UI/speaker_off");
}

INSTANTIATE_TEST_SUITE_P(FileOrder, SpeakerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SpeakerFirst" : "MusicFirst"; });

TEST_F(GameMusicTest, ASpeakerOutsideTheHomeSceneRemovesItself) {
  for (int start : {0, 1}) {
    SCOPED_TRACE("starting in scene " + std::to_string(start));
    sw.LoadScenes({{"HomeScene", Scene(Music())}, {"MainScene", Scene(Music() + ",\n" + kSpeaker)}}, start);
    if (start == 0) sw.Go(1);
    sw.Frames(1);
    EXPECT_EQ(sw.Named("Speaker"), nullptr);
    EXPECT_EQ(sw.Tagged("GameMusic").size(), 1u);
  }
  // In the home scene it stays.
  sw.LoadScenes({{"HomeScene", Scene(Music() + ",\n" + kSpeaker)}});
  sw.Frames(2);
  EXPECT_NE(Speaker(), nullptr);
}

TEST_F(GameMusicTest, WhenTheFirstMusicIsGoneTheNextOneTakesItsPlace) {
  Start();
  sw.world().Destroy(GameMusic::Instance()->owner(), 0);
  sw.Frames(1);
  EXPECT_EQ(GameMusic::Instance(), nullptr);
  EXPECT_TRUE(sw.Tagged("GameMusic").empty());

  sw.Go(1);
  GameMusic* second = GameMusic::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Audio().isPlaying());
  sw.Go(0);
  sw.Frames(1);
  EXPECT_EQ(GameMusic::Instance(), second);
  EXPECT_EQ(sw.Tagged("GameMusic"), std::vector<SceneObject*>{second->owner()});
}

// Without a music object the button does nothing; only inside the editor is
// the missing object reported.
class NoMusicTest : public GameMusicTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoMusicTest, TheSpeakerWithoutMusicDoesNothing) {
  const bool editor = GetParam();
  sw.world().editor = editor;
  sw.LoadScenes({{"HomeScene", Scene(kSpeaker)}});
  sw.Frames(1);
  Speaker()->SetMusicOnOff();
  Speaker()->CheckMusicOnOff();
  EXPECT_EQ(SpeakerPicture(), "UI/speaker_on");
  EXPECT_EQ(MusicStarts(), 0);
  const auto& log = sw.world().log();
  ASSERT_EQ(log.size(), editor ? 1u : 0u);
  if (editor) {
    EXPECT_FALSE(log[0].error);
    EXPECT_NE(log[0].text.find("\"GameMusic\""), std::string::npos) << log[0].text;
  }
}

INSTANTIATE_TEST_SUITE_P(Editor, NoMusicTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InEditor" : "OnDevice"; });

}  // namespace
}  // namespace hj::test::shell

namespace hj::test::shell {
namespace {

// The music under the voice: lowered while an item clip plays on any other
// source, back to full within half a second after it ends.
class MusicDuckingTest : public GameMusicTest {
 protected:
  GameController& Controller() { return *sw.Named("GameController")->Get<GameController>(); }
  float Music() { return sw.device().VolumeOf("Audio/Music"); }
  // Frames until the condition holds, at most `seconds` of frames; the
  // seconds it took, or -1.
  float FramesUntil(const std::function<bool()>& done, float seconds) {
    for (int frame = 0; frame <= static_cast<int>(seconds * 60); ++frame) {
      if (done()) return frame / 60.0f;
      sw.Frames(1);
    }
    return -1.0f;
  }
};

constexpr float kTwelveDb = 0.2512f;  // 10^(-12/20)

TEST_F(MusicDuckingTest, AnItemClipLowersTheMusicUntilItEnds) {
  Start();
  ASSERT_FLOAT_EQ(Music(), 1.0f);
  struct Case {
    const char* clip;
    bool ducks;
  };
  const Case cases[] = {{"Sounds/fathah/ba", true},
                        {"Sounds/idghom/idghom2_2", true},
                        {"SOUNDS/FATHAH/BA", true},  // practice's upper-case look-up
                        {"Audio/SoundWin", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    Controller().PlaySoundFile(c.clip);
    ASSERT_TRUE(Controller().IsPlayingSound());
    if (!c.ducks) {
      sw.Frames(10);
      EXPECT_FLOAT_EQ(Music(), 1.0f);
    } else {
      float down = FramesUntil([&] { return Music() <= kTwelveDb; }, 0.2f);
      EXPECT_GE(down, 0.0f) << "not 12 dB down within 0.2 s";
      EXPECT_LE(down, 0.1f);
      // It stays down as long as the voice speaks.
      while (Controller().IsPlayingSound()) {
        EXPECT_LE(Music(), kTwelveDb);
        sw.Frames(1);
      }
      // The way back up changes nothing on screen; the loop must not rest then.
      float up = FramesUntil([&] {
        EXPECT_TRUE(Music() >= 0.999f || sw.world().restSeconds() == 0) << "rests with the music below full";
        return Music() >= 0.999f;
      }, 1.0f);
      EXPECT_GE(up, 0.0f) << "not back up within a second";
      EXPECT_LE(up, 0.5f);
    }
    FramesUntil([&] { return !Controller().IsPlayingSound(); }, 3.0f);
    sw.Frames(40);
  }
  EXPECT_TRUE(Audio().isPlaying()) << "the music played on throughout";
}

// Held low under the voice nothing changes: the loop rests until the clip
// ends, and the way back up starts from there as when every frame ran.
TEST_F(MusicDuckingTest, HeldLowTheLoopRestsUntilTheClipEnds) {
  Start();
  Controller().PlaySoundFile("Sounds/idghom/idghom2_2");
  auto* voice = Controller().Get<AudioSource>();
  ASSERT_TRUE(voice && voice->isPlaying());
  const float length = voice->clip->length();
  ASSERT_GT(length, 0.5f);
  ASSERT_GE(FramesUntil([&] { return Music() <= kTwelveDb; }, 0.2f), 0.0f);
  // Past the clip's end by a few frames of the way up.
  const int frames = sw.RunResting(length + 0.05);
  EXPECT_LE(frames, static_cast<int>(length) + 8) << "not a frame every frame under the voice";
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_GT(Music(), GameMusic::kDuckedGain);
  EXPECT_LT(Music(), 0.7f) << "on its way up, not back at a leap";
  EXPECT_GE(FramesUntil([&] { return Music() >= 0.999f; }, 0.5f), 0.0f);
}

TEST_F(MusicDuckingTest, TheSceneVolumeIsKeptAndSwitchedOffMusicStartsAtTheRightLevel) {
  sw.LoadScenes({{"HomeScene",
                  Scene(R"({"name": "GameMusic", "tag": "GameMusic", "components": [{"type": "GameMusic"},
                       {"type": "AudioSource", "clip": "Audio/Music", "loop": true, "playOnCreate": true, "volume": 0.6}]},
                       )" + kSpeaker)}});
  sw.Frames(1);
  EXPECT_FLOAT_EQ(Music(), 0.6f);
  Controller().PlaySoundFile("Sounds/fathah/ba");
  sw.Frames(8);
  EXPECT_NEAR(Music(), 0.6f * GameMusic::kDuckedGain, 1e-4);
  EXPECT_FLOAT_EQ(Audio().volume, 0.6f) << "the scene's level stays the field's value";
  // Switched off and on again while the voice speaks: it comes back ducked.
  Speaker()->SetMusicOnOff();
  Speaker()->SetMusicOnOff();
  EXPECT_NEAR(Music(), 0.6f * GameMusic::kDuckedGain, 1e-4);
  FramesUntil([&] { return !Controller().IsPlayingSound(); }, 3.0f);
  sw.Frames(31);
  EXPECT_FLOAT_EQ(Music(), 0.6f);
}

TEST_F(MusicDuckingTest, ThePauseDoesNotHoldTheMusicDown) {
  Start();
  Controller().PlaySoundFile("Sounds/fathah/ba");
  sw.Frames(6);
  ASSERT_LE(Music(), kTwelveDb);
  Time::SetScale(0.0f);
  FramesUntil([&] { return !Controller().IsPlayingSound(); }, 3.0f);
  EXPECT_GE(FramesUntil([&] { return Music() >= 0.999f; }, 0.5f), 0.0f);
  Time::SetScale(1.0f);
}

}  // namespace
}  // namespace hj::test::shell
