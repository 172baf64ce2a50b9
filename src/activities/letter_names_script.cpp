#include "activities/letter_names_script.h"

#include <vector>

namespace {

hj::SceneObject* FindBelow(hj::SceneObject& root, const std::string& name) {
  std::vector<hj::SceneObject*> stack{&root};
  while (!stack.empty()) {
    hj::SceneObject* o = stack.back();
    stack.pop_back();
    if (o != &root && o->name() == name && !o->destroyed()) return o;
    for (auto* k : o->children()) stack.push_back(k);
  }
  return nullptr;
}

}  // namespace

void LetterNamesScript::Describe(hj::Describer<LetterNamesScript>& d) {
  d.Field("colHighlight", &LetterNamesScript::colHighlight)
      .Field("effectTap", &LetterNamesScript::effectTap)
      .State("strLetter", &LetterNamesScript::strLetter)
      .Operation("Button_Letter_Click", &LetterNamesScript::Button_Letter_Click);
}

void LetterNamesScript::OnCreate() { gameController = GameController::FindOrCreate(); }

void LetterNamesScript::Button_Letter_Click(std::string p_strLetter) {
  gameController->PlayAlphabet(p_strLetter);
  hj::SceneObject* letter = owner() ? FindBelow(*owner(), "Letter_" + p_strLetter) : nullptr;
  // A name the store does not hold plays nothing, and nothing lights up.
  strLetter = gameController->IsPlayingSound() ? std::move(p_strLetter) : std::string();
  Highlight(strLetter.empty() ? nullptr : letter);
  if (letter && effectTap) effectTap->Play(letter);
}

void LetterNamesScript::EachFrame() {
  if (!strLetter.empty() && !gameController->IsPlayingSound()) {
    strLetter.clear();
    Highlight(nullptr);
  }
}

void LetterNamesScript::OnDestroyed() { Highlight(nullptr); }

void LetterNamesScript::Highlight(hj::SceneObject* letter) {
  if (auto* lit = imgLit.get()) lit->color = colLit;
  imgLit.reset();
  auto image = letter ? letter->GetShared<hj::Image>() : nullptr;
  if (!image) return;
  colLit = image->color;
  image->color = {colLit.r * colHighlight.r, colLit.g * colHighlight.g, colLit.b * colHighlight.b,
                  colLit.a * colHighlight.a};
  imgLit = image;
}
