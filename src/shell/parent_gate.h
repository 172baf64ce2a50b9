#pragma once
#include <functional>
#include <string>

#include "platform/registry.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// The grown-ups' gate: a panel ("Untuk orang tua") with a sum written in
// words and three answers, which a child who cannot yet read passes only
// by chance. It is the app's confirmation step (App::Confirm): leaving the
// app for an outside address, and any button marked confirmFirst, wait for
// it. The right answer runs the action; a wrong answer, "Batal", a tap
// beside the panel or the Back key closes the panel and drops it. The panel is the template "ParentGate" of the
// scene or of the shared scene file, copied in when asked and gone when
// closed.
class ParentGate : public hj::Component {
 public:
  static void Describe(hj::Describer<ParentGate>& d);

  static constexpr const char* kTemplateName = "ParentGate";

  hj::Ref<hj::Text> textQuestion;
  hj::Ref<hj::Text> textAnswer0;
  hj::Ref<hj::Text> textAnswer1;
  hj::Ref<hj::Text> textAnswer2;

  // Shows the gate for this action; while a gate is open another request
  // is dropped. Without the template in the running scene nothing runs.
  static void Ask(std::function<void()> proceed);
  // The gate open in the running scene, if any.
  static ParentGate* Open();

  void Button_Answer_Click(int slot);
  void Button_Cancel_Click();

  int firstTerm() const { return first_; }
  int secondTerm() const { return second_; }
  // The slot (0 to 2) of the right answer.
  int answerSlot() const { return answerSlot_; }
  int answerAt(int slot) const { return slot >= 0 && slot < 3 ? answers_[slot] : 0; }

  // Number words from 1 to 9; empty outside.
  static std::string NumberWord(int n);

  void EachFrame() override;
  void OnDestroyed() override;

 private:
  void Deal();
  void Close();
  hj::Text* AnswerText(int slot) const;

  std::function<void()> pending_;
  int first_ = 0, second_ = 0, answerSlot_ = 0;
  int answers_[3] = {0, 0, 0};
  bool closed_ = false;
};
