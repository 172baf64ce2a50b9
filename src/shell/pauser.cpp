#include "shell/pauser.h"

#include "platform/game_time.h"
#include "platform/input.h"

void Pauser::Describe(hj::Describer<Pauser>& d) { d.State("paused", &Pauser::paused); }

void Pauser::EachFrame() {
  if (hj::Input::KeyWentUp(hj::Key::P)) paused = !paused;
  hj::Time::SetScale(paused ? 0.0f : 1.0f);
}

void Pauser::OnDestroyed() {
  if (paused) hj::Time::SetScale(1.0f);
}
