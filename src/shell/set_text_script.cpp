#include "shell/set_text_script.h"

#include "platform/audio_source.h"
#include "platform/registry.h"

void SetTextScript::Describe(hj::Describer<SetTextScript>& d) {
  d.Field("textSubtitle", &SetTextScript::textSubtitle)
      .Field("stringSubtitle", &SetTextScript::stringSubtitle)
      .Field("textDescription", &SetTextScript::textDescription)
      .Field("stringDescription", &SetTextScript::stringDescription)
      .Operation("Button_SetText_Click", &SetTextScript::Button_SetText_Click);
}

void SetTextScript::Button_SetText_Click() {
  hj::Text* subtitle = textSubtitle.get();
  hj::Text* description = textDescription.get();
  if (!subtitle || !description) return;
  subtitle->SetText(stringSubtitle);
  description->SetText(stringDescription);
  if (auto* audio = Get<hj::AudioSource>()) audio->Play();
}
