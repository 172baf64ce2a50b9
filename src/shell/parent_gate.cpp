#include "shell/parent_gate.h"

#include <memory>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/random.h"

namespace {
std::weak_ptr<hj::Component> openGate;

[[maybe_unused]] const bool kInstalled = [] {
  hj::App::SetConfirmation([](std::function<void()> proceed) { ParentGate::Ask(std::move(proceed)); });
  return true;
}();
}  // namespace

void ParentGate::Describe(hj::Describer<ParentGate>& d) {
  d.Field("textQuestion", &ParentGate::textQuestion)
      .Field("textAnswer0", &ParentGate::textAnswer0)
      .Field("textAnswer1", &ParentGate::textAnswer1)
      .Field("textAnswer2", &ParentGate::textAnswer2)
      .StateGetter("firstTerm", hj::FieldKind::Int, [](const ParentGate& g) { return g.first_; })
      .StateGetter("secondTerm", hj::FieldKind::Int, [](const ParentGate& g) { return g.second_; })
      .StateGetter("answerSlot", hj::FieldKind::Int, [](const ParentGate& g) { return g.answerSlot_; })
      .Operation("Button_Answer_Click", &ParentGate::Button_Answer_Click)
      .Operation("Button_Cancel_Click", &ParentGate::Button_Cancel_Click);
}

std::string ParentGate::NumberWord(int n) {
  static const char* const kWords[] = {"satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan"};
  return n >= 1 && n <= 9 ? kWords[n - 1] : "";
}

ParentGate* ParentGate::Open() {
  auto gate = std::static_pointer_cast<ParentGate>(openGate.lock());
  return gate && gate->owner() && !gate->closed_ ? gate.get() : nullptr;
}

void ParentGate::Ask(std::function<void()> proceed) {
  if (!proceed || Open()) return;
  hj::Template panel = hj::SceneObject::FindTemplate(kTemplateName);
  hj::SceneObject* obj = panel ? hj::SceneObject::Spawn(panel, {}) : nullptr;
  auto* gate = obj ? obj->Get<ParentGate>() : nullptr;
  if (!gate) {
    // Nothing leaves the app without the gate.
    hj::Log::Debug("no grown-ups' gate in this scene: the action was not run");
    if (obj) hj::SceneObject::Destroy(obj);
    return;
  }
  openGate = gate->weak_from_this();
  gate->pending_ = std::move(proceed);
  gate->Deal();
}

void ParentGate::Deal() {
  // Each term from 3 to 9, so the sum is never one a small child knows by
  // heart from counting fingers of one hand.
  first_ = hj::Random::Range(3, 10);
  second_ = hj::Random::Range(3, 10);
  const int sum = first_ + second_;
  // Two wrong answers near the right one, all three different.
  const int offsets[] = {-2, -1, 1, 2};
  int wrongA = offsets[hj::Random::Range(4)];
  int wrongB = wrongA;
  while (wrongB == wrongA) wrongB = offsets[hj::Random::Range(4)];
  answerSlot_ = hj::Random::Range(3);
  int wrongs[2] = {sum + wrongA, sum + wrongB};
  for (int slot = 0, w = 0; slot < 3; ++slot) answers_[slot] = slot == answerSlot_ ? sum : wrongs[w++];
  if (auto* q = textQuestion.get()) q->SetText("Berapa " + NumberWord(first_) + " ditambah " + NumberWord(second_) + "?");
  for (int slot = 0; slot < 3; ++slot)
    if (auto* t = AnswerText(slot)) t->SetText(std::to_string(answers_[slot]));
}

hj::Text* ParentGate::AnswerText(int slot) const {
  switch (slot) {
    case 0: return textAnswer0.get();
    case 1: return textAnswer1.get();
    case 2: return textAnswer2.get();
    default: return nullptr;
  }
}

void ParentGate::Button_Answer_Click(int slot) {
  if (closed_) return;
  auto proceed = std::move(pending_);
  const bool right = slot == answerSlot_;
  Close();
  if (right && proceed) proceed();
}

void ParentGate::Button_Cancel_Click() { Close(); }

void ParentGate::EachFrame() {
  // The Back key cancels, as "Batal" does.
  if (!closed_ && hj::Input::KeyWentDown(hj::Key::Escape)) Close();
}

void ParentGate::Close() {
  if (closed_) return;
  closed_ = true;
  pending_ = nullptr;
  if (auto* o = owner()) hj::SceneObject::Destroy(o->root());
}

void ParentGate::OnDestroyed() { pending_ = nullptr; }
