#include "activities/look_alike_script.h"
#include "core/progress.h"

#include <algorithm>

#include "platform/random.h"
#include "platform/registry.h"

namespace {

constexpr float kSpacing = 176;  // between the answers' centres, reference pixels
constexpr int kAgainAfter = 2;   // rounds before a missed letter comes back

// In a random order, drawn from the one process-wide generator.
void Shuffle(std::vector<std::string>& v) {
  for (std::size_t i = v.size(); i > 1; --i)
    std::swap(v[i - 1], v[static_cast<std::size_t>(hj::Random::Range(static_cast<int>(i)))]);
}

}  // namespace

const std::vector<std::vector<std::string>>& LookAlikeScript::Groups() {
  static const std::vector<std::vector<std::string>> groups = {
      {"ba", "ta", "tsa", "nun", "ya"}, {"jim", "ha", "kho"}, {"dal", "dzal"},
      {"ro", "zai"},                    {"sin", "syin"},      {"shod", "dhod"},
      {"tho", "zho"},                   {"ain", "ghoin"},     {"fa", "qof"},
  };
  return groups;
}

void LookAlikeScript::Describe(hj::Describer<LookAlikeScript>& d) {
  d.Field("btnChoice1", &LookAlikeScript::btnChoice1)
      .Field("btnChoice2", &LookAlikeScript::btnChoice2)
      .Field("btnChoice3", &LookAlikeScript::btnChoice3)
      .Field("btnChoice4", &LookAlikeScript::btnChoice4)
      .Field("btnHear", &LookAlikeScript::btnHear)
      .Field("textPrompt", &LookAlikeScript::textPrompt)
      .Field("textRound", &LookAlikeScript::textRound)
      .Field("pnlRight", &LookAlikeScript::pnlRight)
      .Field("pnlSummary", &LookAlikeScript::pnlSummary)
      .Field("pnlStars", &LookAlikeScript::pnlStars)
      .Field("textSummary", &LookAlikeScript::textSummary)
      .Field("fltDotsSeconds", &LookAlikeScript::fltDotsSeconds)
      .Field("fltRightSeconds", &LookAlikeScript::fltRightSeconds)
      .State("intRound", &LookAlikeScript::intRound)
      .State("intRight", &LookAlikeScript::intRight)
      .State("strHeard", &LookAlikeScript::strHeard)
      .State("arrShown", &LookAlikeScript::arrShown)
      .State("intPicked", &LookAlikeScript::intPicked)
      .State("isShowingDots", &LookAlikeScript::isShowingDots)
      .State("isFinished", &LookAlikeScript::isFinished)
      .State("intStars", &LookAlikeScript::intStars)
      .State("arrAgain", &LookAlikeScript::arrAgain)
      .State("arrAsked", &LookAlikeScript::arrAsked)
      // Misses per group, as "ba ta tsa nun ya: 1".
      .StateGetter("arrGroupMisses", hj::FieldKind::StringList,
                   [](const LookAlikeScript& s) {
                     std::vector<std::string> out;
                     const auto& groups = Groups();
                     for (std::size_t g = 0; g < groups.size() && g < s.arrGroupMisses.size(); ++g) {
                       std::string names;
                       for (const auto& l : groups[g]) names += (names.empty() ? "" : " ") + l;
                       out.push_back(names + ": " + std::to_string(s.arrGroupMisses[g]));
                     }
                     return out;
                   })
      .Operation("Button_Choice_Click", &LookAlikeScript::Button_Choice_Click)
      .Operation("Button_Hear_Click", &LookAlikeScript::Button_Hear_Click)
      .Operation("Button_Again_Click", &LookAlikeScript::Button_Again_Click);
}

void LookAlikeScript::OnCreate() { gameController = GameController::FindOrCreate(); }

void LookAlikeScript::OnStart() {
  arrGroupMisses.assign(Groups().size(), 0);
  if (pnlSummary) pnlSummary->SetActive(false);
  if (pnlRight) pnlRight->SetActive(false);
  NextRound();
}

hj::SceneObject* LookAlikeScript::Slot(int i) const {
  const hj::Ref<hj::SceneObject>* slots[kSlots] = {&btnChoice1, &btnChoice2, &btnChoice3, &btnChoice4};
  return i >= 0 && i < kSlots ? slots[i]->get() : nullptr;
}

int LookAlikeScript::GroupOf(const std::string& letter) const {
  const auto& groups = Groups();
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (std::find(groups[g].begin(), groups[g].end(), letter) != groups[g].end()) return static_cast<int>(g);
  return -1;
}

void LookAlikeScript::NextRound() {
  ++intRound;
  intPicked = -1;
  isShowingDots = false;
  if (intRound > kRounds) {
    Finish();
    return;
  }
  // A letter missed earlier whose turn has come, else a new one.
  auto due = std::find_if(again_.begin(), again_.end(), [&](const Due& d) { return d.round <= intRound; });
  if (due != again_.end()) {
    strHeard = due->letter;
    again_.erase(due);
  } else {
    strHeard = DrawLetter();
  }
  arrAsked.push_back(strHeard);
  ListAgain();
  arrShown = ChoicesFor(strHeard);

  if (textRound) textRound->SetText("Soal " + std::to_string(intRound) + " dari " + std::to_string(kRounds));
  if (textPrompt) textPrompt->SetText("Dengarkan, lalu pilih hurufnya");
  ShowChoices(false);
  Button_Hear_Click();
}

// A group drawn by weight, each miss in this run making it twice as likely
// again, and a letter of it: not the same letter twice running.
std::string LookAlikeScript::DrawLetter() const {
  const auto& groups = Groups();
  int total = 0;
  for (int m : arrGroupMisses) total += 1 + 2 * m;
  int pick = hj::Random::Range(total), g = 0;
  for (; g + 1 < static_cast<int>(groups.size()); ++g) {
    pick -= 1 + 2 * arrGroupMisses[static_cast<std::size_t>(g)];
    if (pick < 0) break;
  }
  const auto& group = groups[static_cast<std::size_t>(g)];
  std::string letter = group[static_cast<std::size_t>(hj::Random::Range(static_cast<int>(group.size())))];
  if (!arrAsked.empty() && letter == arrAsked.back())
    letter = group[(std::find(group.begin(), group.end(), letter) - group.begin() + 1) % group.size()];
  return letter;
}

// The heard letter and up to three others of its group, in a random order.
std::vector<std::string> LookAlikeScript::ChoicesFor(const std::string& heard) const {
  const auto& group = Groups()[static_cast<std::size_t>(GroupOf(heard))];
  std::vector<std::string> shown;
  for (const auto& l : group)
    if (l != heard) shown.push_back(l);
  Shuffle(shown);
  shown.resize(std::min<std::size_t>(shown.size(), kSlots - 1));
  shown.push_back(heard);
  Shuffle(shown);
  return shown;
}

void LookAlikeScript::ListAgain() {
  arrAgain.clear();
  for (const auto& d : again_) arrAgain.push_back(d.letter);
}

void LookAlikeScript::ShowChoices(bool dotsLit) {
  const int n = static_cast<int>(arrShown.size());
  for (int i = 0; i < kSlots; ++i) {
    auto* slot = Slot(i);
    if (!slot) continue;
    slot->SetActive(i < n && !isFinished);
    if (i >= n) continue;
    if (auto* rect = slot->Get<hj::InterfaceRect>())
      rect->position.x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * kSpacing;
    const std::string& letter = arrShown[static_cast<std::size_t>(i)];
    const bool lit = dotsLit && (letter == strHeard || i == intPicked);
    if (auto* image = slot->Get<hj::Image>(); image && gameController)
      image->sprite = gameController->LoadSprite((lit ? "LookAlike/dots/" : "LookAlike/letters/") + letter);
  }
}

void LookAlikeScript::Button_Hear_Click() {
  if (gameController && !strHeard.empty() && !isFinished) gameController->PlayAlphabet(strHeard);
}

void LookAlikeScript::Button_Choice_Click(int slot) {
  if (busy_ || isFinished || slot < 0 || slot >= static_cast<int>(arrShown.size())) return;
  busy_ = true;
  intPicked = slot;
  if (arrShown[static_cast<std::size_t>(slot)] == strHeard) {
    ++intRight;
    Progress::Earn(Progress::Activity::LookAlike);
    StartRoutine(AfterRight());
  } else {
    const int g = GroupOf(strHeard);
    if (g >= 0) ++arrGroupMisses[static_cast<std::size_t>(g)];
    again_.push_back({strHeard, intRound + 1 + kAgainAfter});
    ListAgain();
    StartRoutine(AfterWrong(slot));
  }
}

hj::Routine LookAlikeScript::AfterRight() {
  if (gameController) gameController->PlaySoundFile(GameController::SoundWin());
  if (pnlRight) pnlRight->SetActive(true);
  if (textPrompt) textPrompt->SetText("Benar!");
  co_await hj::WaitSeconds{fltRightSeconds};
  if (pnlRight) pnlRight->SetActive(false);
  busy_ = false;
  NextRound();
}

hj::Routine LookAlikeScript::AfterWrong(int) {
  if (gameController) gameController->PlaySoundFile(GameController::SoundError());
  isShowingDots = true;
  if (textPrompt) textPrompt->SetText("Lihat titiknya!");
  ShowChoices(true);
  co_await hj::WaitSeconds{fltDotsSeconds};
  busy_ = false;
  NextRound();
}

void LookAlikeScript::Finish() {
  isFinished = true;
  intRound = kRounds + 1;
  intStars = intRight >= 9 ? 3 : intRight >= 6 ? 2 : 1;
  ShowChoices(false);
  if (btnHear) btnHear->SetActive(false);
  if (textPrompt) textPrompt->SetText("");
  if (textRound) textRound->SetText("");
  if (textSummary) textSummary->SetText("Benar " + std::to_string(intRight) + " dari " + std::to_string(kRounds));
  if (pnlStars) {
    const auto& stars = pnlStars->children();
    for (std::size_t i = 0; i < stars.size(); ++i)
      if (auto* image = stars[i]->Get<hj::Image>())
        image->color = static_cast<int>(i) < intStars ? hj::Color{1, 1, 1, 1} : hj::Color{0.35f, 0.35f, 0.4f, 0.35f};
  }
  if (pnlSummary) pnlSummary->SetActive(true);
  if (gameController) gameController->PlaySoundFile(GameController::SoundWin());
}

void LookAlikeScript::Button_Again_Click() {
  if (gameController) gameController->ReloadScene();
}
