#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// Letters that only their dots tell apart. A round: a letter's name is heard, two to
// four letters of its group are shown, the child picks one. Right: a reward. Wrong: the
// dots of the heard letter and of the picked one light up for a moment ("Lihat
// titiknya!") and the letter is asked again two rounds later. A group missed in this
// run comes up more often. Ten rounds, then a summary with stars.
class LookAlikeScript : public hj::Component {
 public:
  static void Describe(hj::Describer<LookAlikeScript>& d);

  // The letter groups, by the catalogue's names.
  static const std::vector<std::vector<std::string>>& Groups();
  static constexpr int kRounds = 10;
  static constexpr int kSlots = 4;

  // The answer buttons (image element and button), laid out in a row as needed.
  hj::Ref<hj::SceneObject> btnChoice1, btnChoice2, btnChoice3, btnChoice4;
  // The hear-again button, put away with the answers at the end.
  hj::Ref<hj::SceneObject> btnHear;
  hj::Ref<hj::Text> textPrompt;
  hj::Ref<hj::Text> textRound;
  // Shown for a moment after a right answer.
  hj::Ref<hj::SceneObject> pnlRight;
  // The summary: its stars are the children of pnlStars, lit one by one.
  hj::Ref<hj::SceneObject> pnlSummary;
  hj::Ref<hj::SceneObject> pnlStars;
  hj::Ref<hj::Text> textSummary;
  float fltDotsSeconds = 2.0f;
  float fltRightSeconds = 1.2f;

  // State, for the dump.
  int intRound = 0;  // 1 to kRounds; kRounds + 1 once finished
  int intRight = 0;
  std::string strHeard;
  std::vector<std::string> arrShown;
  int intPicked = -1;
  bool isShowingDots = false;
  bool isFinished = false;
  int intStars = 0;
  // Letters missed and waiting to be asked again, with the round they are due in.
  std::vector<std::string> arrAgain;
  std::vector<std::string> arrAsked;  // every round's letter, in order
  std::vector<int> arrGroupMisses;

  void OnCreate() override;
  void OnStart() override;

  void Button_Choice_Click(int slot);
  // Hear the letter again.
  void Button_Hear_Click();
  // Ten new rounds.
  void Button_Again_Click();

 private:
  struct Due {
    std::string letter;
    int round;
  };
  std::shared_ptr<GameController> gameController;
  std::vector<Due> again_;
  bool busy_ = false;

  void NextRound();
  std::string DrawLetter() const;
  std::vector<std::string> ChoicesFor(const std::string& heard) const;
  void ShowChoices(bool dotsLit);
  void ListAgain();
  hj::SceneObject* Slot(int i) const;
  int GroupOf(const std::string& letter) const;
  hj::Routine AfterRight();
  hj::Routine AfterWrong(int picked);
  void Finish();
};
