// The joined-forms page's panel of letter names, through the binary: while
// it is open a dimmed backdrop takes every touch (the arrows, the back
// button and the pictures beneath do nothing), the tapped letter is lit
// for as long as its name plays and the picture shows it, the panel keeps
// clear of the scene's title at every size, and once closed the arrows
// work again.
#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "support/png_file.h"
#include "support/dump_reading.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
using nlohmann::json;

struct PanelRun {
  json dump;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture{nullptr, SDL_FreeSurface};
};

PanelRun RunConnect(const std::string& size, const std::string& replay, int frames, bool screenshot = false) {
  const std::string script = TempPath(".replay"), dump = TempPath(".json"), png = TempPath(".png");
  WriteText(script, replay);
  std::vector<std::string> args{"--headless", "--scene", "ConnectScene", "--index", "1", "--size", size,
                                "--frames", std::to_string(frames), "--replay", script, "--dump", dump};
  if (screenshot) args.insert(args.end(), {"--screenshot", png});
  RunResult r = RunHijaiyah(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  PanelRun out;
  if (r.exitCode != 0) return out;
  out.dump = json::parse(ReadText(dump));
  if (screenshot) out.picture.reset(ReadPng(png).release());
  return out;
}

std::vector<std::string> Playing(const json& d) {
  std::vector<std::string> out;
  for (const auto& o : d["objects"])
    if (o.contains("audio") && o["audio"]["playing"] == true) out.push_back(o["name"]);
  return out;
}

// Beneath the open panel: what each would do with the panel closed.
const char* const kBeneath[] = {"BackButton", "PrevButton", "NextButton", "Letter", "Form1", "Sample3"};

TEST(LetterNamesPanel, TheBackdropTakesEveryTouchAndTheTappedLetterIsLitWhileItsNameIsHeard) {
  for (const std::string size : {"800x480", "1280x720", "2340x1080"}) {
    // The letter's own sound has ended by frame 90.
    std::string replay = "90 click LettersButton\n120 snapshot\n";
    int frame = 125;
    for (const char* under : kBeneath) {
      replay += std::to_string(frame) + " click " + under + "\n" + std::to_string(frame + 3) + " snapshot\n";
      frame += 10;
    }
    replay += "200 click Letter_jim\n205 snapshot\n420 snapshot\n430 click LetterPanelClose\n470 click NextButton\n";
    const PanelRun run = RunConnect(size, replay, 480);
    ASSERT_FALSE(run.dump.is_null()) << size;
    const json& snaps = run.dump["snapshots"];
    ASSERT_EQ(snaps.size(), 3 + std::size(kBeneath)) << size;

    const json& open = snaps[0];
    const json title = DumpObject(open, "Title")["rect"];
    for (const char* part : {"LetterPanel", "LetterPanelTitle", "LetterPanelClose", "Letter_alif", "Letter_ya"})
      EXPECT_FALSE(RectsMeet(DumpObject(open, part)["rect"], title)) << part << " meets the title at " << size;
    EXPECT_EQ(DumpField(open, "LetterPanelBackdrop", "value"), false) << size;

    for (std::size_t i = 0; i < std::size(kBeneath); ++i) {
      const json& s = snaps[1 + i];
      EXPECT_EQ(s["scene"]["name"], "ConnectScene") << kBeneath[i] << " at " << size;
      EXPECT_EQ(s["shared"]["Index"], 1) << kBeneath[i] << " at " << size;
      // Its own sound stays silent (a tap there may say a letter of the panel).
      const json& beneath = DumpObject(s, kBeneath[i]);
      EXPECT_FALSE(beneath.contains("audio") && beneath["audio"]["playing"] == true)
          << kBeneath[i] << " played at " << size;
    }

    const json& lit = snaps[1 + std::size(kBeneath)];
    EXPECT_EQ(DumpField(lit, "LetterPanel", "strLetter"), "jim") << size;
    EXPECT_EQ(DumpObject(lit, "GameController")["audio"]["clip"], "Sounds/Alphabets/jim") << size;
    EXPECT_NE(DumpField(lit, "Letter_jim", "color"), DumpField(lit, "Letter_ba", "color")) << size;
    const json& over = snaps[2 + std::size(kBeneath)];
    EXPECT_TRUE(Playing(over).empty()) << "the name is over at " << size;
    EXPECT_EQ(DumpField(over, "LetterPanel", "strLetter"), "") << size;
    EXPECT_EQ(DumpField(over, "Letter_jim", "color"), DumpField(over, "Letter_ba", "color")) << size;

    // Closed: the arrows are live again.
    EXPECT_EQ(run.dump["shared"]["Index"], 2) << size;
  }
}

TEST(LetterNamesPanel, TheLitLetterShowsInThePicture) {
  const std::string open = "90 click LettersButton\n";
  const PanelRun plain = RunConnect("800x480", open, 140, true);
  const PanelRun lit = RunConnect("800x480", open + "110 click Letter_jim\n", 140, true);
  ASSERT_TRUE(plain.picture && lit.picture);
  const json r = DumpObject(lit.dump, "Letter_jim")["rect"];
  int changed = 0, outside = 0;
  for (int y = 0; y < plain.picture->h; ++y)
    for (int x = 0; x < plain.picture->w; ++x) {
      const auto* p = static_cast<const std::uint8_t*>(plain.picture->pixels) + y * plain.picture->pitch + x * 4;
      const auto* q = static_cast<const std::uint8_t*>(lit.picture->pixels) + y * lit.picture->pitch + x * 4;
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
      const bool inside = x >= r[0].get<float>() && x < r[0].get<float>() + r[2].get<float>() &&
                          y >= r[1].get<float>() && y < r[1].get<float>() + r[3].get<float>();
      ++(inside ? changed : outside);
    }
  // Most of the letter's square changes colour, and nothing else does.
  EXPECT_GT(changed, r[2].get<float>() * r[3].get<float>() / 2);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace hj::test
