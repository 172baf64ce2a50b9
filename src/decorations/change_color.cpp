#include "decorations/change_color.h"

#include "platform/registry.h"

void ChangeColor::Describe(hj::Describer<ChangeColor>& d) {
  d.Field("gameColor", &ChangeColor::gameColor).Field("mark", &ChangeColor::mark).Field("clipChosen", &ChangeColor::clipChosen);
}

void ChangeColor::OnCreate() { gameController = GameController::FindOrCreate(); }

void ChangeColor::OnStart() {
  if (GameController::GameColor() == gameColor) Mark();
}

void ChangeColor::Mark() {
  if (!mark || !owner()) return;
  const hj::Vector3 at = owner()->position();
  // Just in front of the swatch, so the ring is drawn around it.
  mark->SetPosition({at.x, at.y, at.z - 0.1f});
}

void ChangeColor::OnTouched() {
  if (!gameController) return;
  gameController->SetGameColor(gameColor);
  Mark();
  if (clipChosen) gameController->PlayAudioClip(clipChosen);
}
