#include "shell/sub_script.h"

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scenes.h"

void SubScript::Describe(hj::Describer<SubScript>& d) {
  d.Field("parentScene", &SubScript::parentScene).Operation("Button_Home_Click", &SubScript::Button_Home_Click);
}

void SubScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape)) Button_Home_Click();
}

void SubScript::Button_Home_Click() {
  if (!parentScene.empty())
    hj::Scenes::Load(parentScene);
  else
    hj::Scenes::Load(0);
}
