#include "activities/main_script.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scenes.h"
#include "platform/display.h"

namespace {

// A 32-bit truncation toward zero, used again as a float.
float Trunc(float x) { return static_cast<float>(static_cast<int>(x)); }

std::vector<std::string> TexturePaths(const std::vector<hj::TexturePtr>& list) {
  std::vector<std::string> paths;
  paths.reserve(list.size());
  for (const auto& t : list) paths.push_back(t ? t->path() : std::string());
  return paths;
}

}  // namespace

void MainScript::Describe(hj::Describer<MainScript>& d) {
  d.Field("mySkin", &MainScript::mySkin)
      .Field("btnPlay", &MainScript::btnPlay)
      .StateGetter("btnObjects", hj::FieldKind::StringList,
                   [](const MainScript& m) { return TexturePaths(m.btnObjects); })
      .State("arrObjects", &MainScript::arrObjects)
      .StateGetter("btnObjects2", hj::FieldKind::StringList,
                   [](const MainScript& m) { return TexturePaths(m.btnObjects2); })
      .State("isPlaySpeaker", &MainScript::isPlaySpeaker)
      .State("playIndex", &MainScript::playIndex);
}

void MainScript::OnCreate() { gameController = GameController::FindOrCreate(); }

void MainScript::OnStart() {
  arrObjects = gameController->GetObjects();
  const std::size_t n = arrObjects.size();
  btnObjects.assign(n, nullptr);
  btnObjects2.assign(n, nullptr);
  const std::string plain = gameController->getPicturePath(0);
  const std::string marked = gameController->getPicturePath(1);
  for (std::size_t i = 0; i < n; ++i) {
    btnObjects[i] = gameController->LoadTexture(plain + arrObjects[i]);
    btnObjects2[i] = gameController->LoadTexture(marked + arrObjects[i]);
  }
}

void MainScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape)) gameController->LoadParentScene();
}

void MainScript::OnGuiPass() {
  const float W = static_cast<float>(hj::Display::Width());
  const float H = static_cast<float>(hj::Display::Height());
  const float sW = gameController->GetScreenScaleWidth();
  const float sH = gameController->GetScreenScaleHeight();
  const float cw = Trunc(sW * 80.0f);
  const float ch = Trunc(sH * 80.0f);

  hj::Gui::UseSkin(mySkin);
  static const hj::GuiStyle kPlain{};
  const hj::GuiStyle& style = mySkin ? mySkin->GetStyle("button") : kPlain;

  hj::Gui::BeginGroup({W * 0.11f, H * 0.17f + Trunc(sH * 10.0f) * 0.5f, W - Trunc(sW * 10.0f),
                       H - Trunc(sH * 10.0f)});
  // The three lists are filled together on start; the shortest bounds the
  // grid should anything have shortened one since.
  const int n = static_cast<int>(std::min({arrObjects.size(), btnObjects.size(), btnObjects2.size()}));
  for (int i = 0; i < n; ++i) {
    hj::TexturePtr picture = btnObjects[i];
    if (isPlaySpeaker) {
      if (i < playIndex) picture = btnObjects2[i];
      if (!gameController->IsPlayingSound()) {
        if (playIndex < n) {
          GameController::SetIndex(playIndex);
          gameController->PlaySoundFile(gameController->GetAudioLocation());
          ++playIndex;
        } else {
          isPlaySpeaker = false;
          playIndex = 0;
        }
      }
    }
    const float column = static_cast<float>(7 - i % 8);
    const float row = static_cast<float>(i / 8);
    if (hj::Gui::Button({cw * column, ch * row, cw, ch}, picture, style)) {
      GameController::SetIndex(i);
      hj::Scenes::Load("PlayScene");
      // The press ends the run, so that the run stepping on at a later button
      // of this pass cannot move Index off the item the child chose.
      isPlaySpeaker = false;
      playIndex = 0;
    }
  }
  hj::Gui::EndGroup();

  const int category = GameController::Category();
  if (category == 7 || category == 8) return;  // sukun and tasydid have no play-all
  if (hj::Gui::Button({W * 0.14f, H * 0.84f, Trunc(sW * 60.0f), Trunc(sH * 60.0f)}, btnPlay, style)) {
    gameController->StopSound();
    isPlaySpeaker = true;
    playIndex = 0;
  }
}
