#include "activities/board_title_script.h"

#include "core/game_controller.h"
#include "platform/registry.h"

void BoardTitleScript::Describe(hj::Describer<BoardTitleScript>& d) {
  d.Field("textTitle", &BoardTitleScript::textTitle)
      .Field("strLetters", &BoardTitleScript::strLetters)
      .Field("strWords", &BoardTitleScript::strWords);
}

void BoardTitleScript::OnStart() {
  if (hj::Text* title = textTitle.get())
    title->SetText(ShowsWords(GameController::Category()) ? strWords : strLetters);
}
