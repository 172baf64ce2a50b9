#include "activities/main_script.h"

#include <algorithm>
#include <cmath>

#include "platform/game_time.h"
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
      .State("playIndex", &MainScript::playIndex)
      .State("scrollOffset", &MainScript::scrollOffset)
      .StateGetter("maxScroll", hj::FieldKind::Float, [](const MainScript& m) { return m.MaxScroll(); });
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
  Scroll();
}

float MainScript::RowHeight() const { return Trunc(gameController->GetScreenScaleHeight() * 80.0f); }

float MainScript::GridTop() const {
  const float H = static_cast<float>(hj::Display::Height());
  return H * 0.17f + Trunc(gameController->GetScreenScaleHeight() * 10.0f) * 0.5f;
}

float MainScript::ViewBottom() const {
  const float H = static_cast<float>(hj::Display::Height());
  const int category = GameController::Category();
  // Above the play-all button, or above the screen's bottom edge where there
  // is none, with a little margin.
  const float limit = category == 7 || category == 8 ? H : H * 0.84f;
  return limit - Trunc(gameController->GetScreenScaleHeight() * 6.0f);
}

float MainScript::MaxScroll() const {
  if (!gameController) return 0;
  const int n = static_cast<int>(std::min({arrObjects.size(), btnObjects.size(), btnObjects2.size()}));
  const int rows = (n + 7) / 8;
  return std::max(0.0f, GridTop() + rows * RowHeight() - ViewBottom());
}

void MainScript::BringRowIntoView(int row) {
  const float top = GridTop() + row * RowHeight() - scrollOffset;
  if (top < GridTop())
    scrollOffset -= GridTop() - top;
  else if (top + RowHeight() > ViewBottom())
    scrollOffset += top + RowHeight() - ViewBottom();
  scrollOffset = std::clamp(scrollOffset, 0.0f, MaxScroll());
  velocity_ = 0;
}

void MainScript::Scroll() {
  const float max = MaxScroll();
  const float dt = hj::Time::RealFrameSeconds();
  const hj::Vector3 pointer = hj::Input::PointerPosition();
  const bool held = hj::Input::PointerHeld(0);
  if (held && !tracking_) {
    // A new press: on the board it may become a drag (the pointer is in
    // window pixels, the board on the scene's screen).
    tracking_ = pointer.y - static_cast<float>(hj::Display::Top()) >= GridTop();
    dragged_ = false;
    pressY_ = lastY_ = pointer.y;
    velocity_ = 0;
  } else if (held && tracking_) {
    if (!dragged_ && std::fabs(pointer.y - pressY_) > kDragStartPixels * gameController->GetScreenScaleHeight()) {
      // From here the rows follow the finger from where it went down.
      dragged_ = true;
      lastY_ = pressY_;
    }
    if (dragged_) {
      const float dy = pointer.y - lastY_;
      scrollOffset -= dy;
      if (dt > 0) velocity_ = -dy / dt;
    }
    lastY_ = pointer.y;
  } else if (!held) {
    tracking_ = false;
    if (velocity_ != 0 && dt > 0) {
      // Glides on after a drag, slowing to a stop within about a second.
      scrollOffset += velocity_ * dt;
      velocity_ *= std::exp(-4.0f * dt);
      if (std::fabs(velocity_) < 20.0f) velocity_ = 0;
    }
  }
  scrollOffset -= hj::Input::WheelNotches() * RowHeight() * 0.5f;
  const float clamped = std::clamp(scrollOffset, 0.0f, max);
  if (clamped != scrollOffset) velocity_ = 0;
  scrollOffset = clamped;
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

  hj::Gui::BeginScrollingGroup({W * 0.11f, H * 0.17f + Trunc(sH * 10.0f) * 0.5f, W - Trunc(sW * 10.0f),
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
    // A press that became a drag scrolled the board; it opens nothing.
    const bool pressed = hj::Gui::Button({cw * column, ch * row - scrollOffset, cw, ch}, picture, style);
    // The keyboard went to it: the board follows (drawn there from the next frame).
    if (hj::Gui::FocusArrived()) BringRowIntoView(i / 8);
    if (pressed && !dragged_) {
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
