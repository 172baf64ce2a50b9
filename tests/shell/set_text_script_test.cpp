// The subtitle button: both texts and the narration, or nothing at all when
// a text element is missing.
#include "platform/audio_source.h"
#include "platform/ui.h"
#include "shell/set_text_script.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

const char* kTexts = R"({"name": "Subtitle", "components": [{"type": "Text", "text": "old subtitle"}]},
    {"name": "Description", "components": [{"type": "Text", "text": "old description"}]})";

std::string Narrator(const char* subtitle, const char* description, bool withAudio = true) {
  auto ref = [](const char* name) { return name ? std::string("\"") + name + "\"" : std::string("null"); };
  return R"({"name": "Narrator", "components": [
      {"type": "SetTextScript", "textSubtitle": )" +
         ref(subtitle) + R"(, "stringSubtitle": "Idghom",
       "textDescription": )" +
         ref(description) + R"(, "stringDescription": "Huruf yang dilebur"},)" +
         (withAudio ? R"({"type": "AudioSource", "clip": "Audio/SoundWin"},)" : "") +
         R"({"type": "Button", "onPress": [{"operation": "Button_SetText_Click"}]}]})";
}

struct TextCase {
  const char* what;
  const char* subtitle;
  const char* description;
  bool changes;
};

class SetTextScriptTest : public NavTest {
 protected:
  std::string TextOf(const char* object) { return tw.Component<Text>(object).text; }
};

TEST_F(SetTextScriptTest, ShowsBothTextsAndPlaysOnlyWhenBothAreSet) {
  const TextCase cases[] = {
      {"both set", "Subtitle", "Description", true},
      {"description missing", "Subtitle", nullptr, false},
      {"subtitle missing", nullptr, "Description", false},
      {"neither", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameController::ResetSharedState();
    StartInMenu(std::string(kTexts) + ",\n" + Narrator(c.subtitle, c.description));
    tw.Component<Button>("Narrator").Click();
    EXPECT_EQ(TextOf("Subtitle"), c.changes ? "Idghom" : "old subtitle");
    EXPECT_EQ(TextOf("Description"), c.changes ? "Huruf yang dilebur" : "old description");
    EXPECT_EQ(tw.Component<AudioSource>("Narrator").isPlaying(), c.changes);
  }
}

TEST_F(SetTextScriptTest, ATextElementDestroyedSinceLoadingCountsAsMissing) {
  StartInMenu(std::string(kTexts) + ",\n" + Narrator("Subtitle", "Description"));
  SceneObject::Destroy(tw.Named("Description"));
  tw.Frames(1);
  tw.Component<Button>("Narrator").Click();
  EXPECT_EQ(TextOf("Subtitle"), "old subtitle");
  EXPECT_FALSE(tw.Component<AudioSource>("Narrator").isPlaying());
}

TEST_F(SetTextScriptTest, WithoutAnAudioSourceTheTextsStillChange) {
  StartInMenu(std::string(kTexts) + ",\n" + Narrator("Subtitle", "Description", false));
  tw.Component<Button>("Narrator").Click();
  EXPECT_EQ(TextOf("Subtitle"), "Idghom");
  EXPECT_EQ(TextOf("Description"), "Huruf yang dilebur");
}

}  // namespace
}  // namespace hj::test::nav
