#include "activities/tracing_script.h"
#include "core/names.h"
#include "core/progress.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/display.h"

namespace {

constexpr float kFadeSeconds = 0.45f;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void TracingScript::Describe(hj::Describer<TracingScript>& d) {
  d.Field("imgLetter", &TracingScript::imgLetter)
      .Field("pnlGuides", &TracingScript::pnlGuides)
      .Field("imgInk", &TracingScript::imgInk)
      .Field("imgTrying", &TracingScript::imgTrying)
      .Field("textName", &TracingScript::textName)
      .Field("pnlDone", &TracingScript::pnlDone)
      .Field("inkColor", &TracingScript::inkColor)
      .State("strLetter", &TracingScript::strLetter)
      .State("intStrokes", &TracingScript::intStrokes)
      .State("intStroke", &TracingScript::intStroke)
      .State("isDone", &TracingScript::isDone)
      .State("isTracing", &TracingScript::isTracing)
      .State("strLastStroke", &TracingScript::strLastStroke)
      .State("intMisses", &TracingScript::intMisses)
      .State("fltTolerance", &TracingScript::fltTolerance)
      .Operation("Button_Next_Click", &TracingScript::Button_Next_Click);
}

void TracingScript::OnCreate() { gameController = GameController::FindOrCreate(); }

void TracingScript::InkLayer::Clear(hj::Image* image, int side) {
  size = side;
  texture = std::make_shared<hj::Texture>(side, side, hj::Color{1, 1, 1, 0});
  alpha.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
  if (image) {
    image->sprite = std::make_shared<hj::Sprite>(texture);
    image->color.a = 1;
  }
}

hj::Rect TracingScript::Area() const {
  auto* rect = imgLetter ? imgLetter->Get<hj::InterfaceRect>() : nullptr;
  return rect ? rect->ScreenRect() : hj::Rect{};
}

void TracingScript::OnStart() {
  // The letters are category 0 whatever was chosen before.
  const auto letters = gameController ? gameController->arrHijaiyah : GameController::StringList{};
  const int i = GameController::Index();
  strLetter = Lower(hj::core::EntryAt(letters, i));
  strokes_ = StrokeGuidesOf(strLetter);
  intStrokes = static_cast<int>(strokes_.size());
  if (gameController) {
    if (imgLetter) imgLetter->sprite = gameController->LoadSprite("Tracing/letters/" + strLetter);
    if (textName && i >= 0 && i < static_cast<int>(gameController->arrHijaiyahText.size()))
      textName->SetText(gameController->arrHijaiyahText[static_cast<std::size_t>(i)]);
  }
  const hj::Rect area = Area();
  // Sized to the area on the screen, so the ink is drawn at the pixels it shows at.
  const int side = std::clamp(static_cast<int>(std::lround(area.width)), 32, 1024);
  ink_.Clear(imgInk.get(), side);
  trying_.Clear(imgTrying.get(), side);
  // About a fingertip: a quarter of an inch where the screen says its density, kept to
  // a sensible share of the letter on any screen.
  const float dpi = hj::Display::Dpi();
  const float finger = dpi > 0 ? dpi * 0.22f : area.width * 0.08f;
  fltTolerance = std::clamp(finger, area.width * 0.06f, area.width * 0.12f);
  if (pnlDone) pnlDone->SetActive(false);
  ShowGuides();
}

void TracingScript::ShowGuides() {
  if (!pnlGuides) return;
  const auto& slots = pnlGuides->children();
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const int n = static_cast<int>(k);
    const bool shown = n < intStrokes && n >= intStroke;
    slots[k]->SetActive(shown);
    if (!shown || !gameController) continue;
    if (auto* image = slots[k]->Get<hj::Image>()) {
      const std::string folder = n == intStroke ? "Tracing/guides_now/" : "Tracing/guides/";
      image->sprite = gameController->LoadSprite(folder + strLetter + "_" + std::to_string(n + 1));
    }
  }
}

void TracingScript::EachFrame() {
  // The finger's press and lift, from whether it is held now and was a frame ago.
  const bool held = hj::Input::PointerHeld(0);
  const bool wentDown = held && !wasHeld_, wentUp = !held && wasHeld_;
  wasHeld_ = held;
  if (isDone || intStrokes == 0) return;
  const hj::Rect area = Area();
  if (area.width <= 0 || area.height <= 0) return;
  // Paused: the page waits, and a stroke under way is dropped.
  if (hj::Time::Scale() == 0) {
    if (isTracing) {
      isTracing = false;
      path_.clear();
      trying_.Clear(imgTrying.get(), trying_.size);
    }
    return;
  }
  const hj::Vector3 p = hj::Input::PointerPosition();
  const hj::Vector2 at{(p.x - area.x) / area.width, (p.y - area.y) / area.height};
  if (wentDown && !isTracing) {
    // A little outside the letter's square still starts a stroke near its edge.
    const float margin = fltTolerance / area.width;
    if (at.x >= -margin && at.y >= -margin && at.x <= 1 + margin && at.y <= 1 + margin) BeginStroke(at);
  } else if (isTracing && held) {
    ExtendStroke(at);
  }
  if (isTracing && wentUp) {
    ExtendStroke(at);
    EndStroke();
  }
}

void TracingScript::BeginStroke(hj::Vector2 at) {
  StopFade();
  isTracing = true;
  path_.assign(1, at);
  Paint(trying_, at, at);
  trying_.texture->Apply();
}

void TracingScript::ExtendStroke(hj::Vector2 at) {
  const hj::Vector2 last = path_.back();
  if (std::abs(at.x - last.x) < 1e-4f && std::abs(at.y - last.y) < 1e-4f) return;
  path_.push_back(at);
  Paint(trying_, last, at);
  trying_.texture->Apply();
}

void TracingScript::EndStroke() {
  isTracing = false;
  const hj::Rect area = Area();
  auto toScreen = [&](hj::Vector2 f) { return hj::Vector2{area.x + f.x * area.width, area.y + f.y * area.height}; };
  std::vector<hj::Vector2> guide, traced;
  for (auto f : strokes_[static_cast<std::size_t>(intStroke)]) guide.push_back(toScreen(f));
  for (auto f : path_) traced.push_back(toScreen(f));
  const StrokeVerdict verdict = CheckStroke(guide, traced, fltTolerance);
  strLastStroke = std::string(StrokeVerdictName(verdict));
  if (verdict != StrokeVerdict::Done) {
    ++intMisses;
    fade_ = StartRoutine(FadeTrying());
    return;
  }
  // The stroke's ink stays, in the layer of the strokes done.
  for (std::size_t i = 0; i < path_.size(); ++i) Paint(ink_, path_[i == 0 ? 0 : i - 1], path_[i]);
  ink_.texture->Apply();
  trying_.Clear(imgTrying.get(), trying_.size);
  path_.clear();
  ++intStroke;
  if (intStroke >= intStrokes) {
    Finish();
  } else {
    ShowGuides();
  }
}

void TracingScript::Finish() {
  isDone = true;
  Progress::Earn(Progress::Activity::Tracing);
  ShowGuides();
  if (gameController) gameController->PlayAlphabet(strLetter);
  if (pnlDone) pnlDone->SetActive(true);
}

void TracingScript::StopFade() {
  if (!fading_) return;
  StopRoutine(fade_);
  fading_ = false;
  trying_.Clear(imgTrying.get(), trying_.size);
}

// No scolding: the ink that did not count fades away.
hj::Routine TracingScript::FadeTrying() {
  fading_ = true;
  const float start = hj::Time::GameSeconds();
  for (;;) {
    const float t = (hj::Time::GameSeconds() - start) / kFadeSeconds;
    if (t >= 1) break;
    if (imgTrying) imgTrying->color.a = 1 - t;
    co_await hj::NextFrame{};
  }
  fading_ = false;
  path_.clear();
  trying_.Clear(imgTrying.get(), trying_.size);
}

// A round brush a fingertip wide, drawn as the capsule from one point to the next so
// the line is continuous however fast the finger moves.
void TracingScript::Paint(InkLayer& layer, hj::Vector2 from, hj::Vector2 to) {
  if (!layer.texture || layer.size <= 0) return;
  const float s = static_cast<float>(layer.size);
  const hj::Rect area = Area();
  const float radius = area.width > 0 ? fltTolerance * 0.45f * s / area.width : s * 0.04f;
  const float ax = from.x * s, ay = from.y * s, bx = to.x * s, by = to.y * s;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - radius - 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - radius - 1)));
  const int x1 = std::min(layer.size - 1, static_cast<int>(std::ceil(std::max(ax, bx) + radius + 1)));
  const int y1 = std::min(layer.size - 1, static_cast<int>(std::ceil(std::max(ay, by) + radius + 1)));
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
      t = std::clamp(t, 0.0f, 1.0f);
      const float d = std::hypot(px - (ax + t * dx), py - (ay + t * dy));
      const float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
      if (cover <= 0) continue;
      auto& a = layer.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(layer.size) + static_cast<std::size_t>(x)];
      const auto value = static_cast<std::uint8_t>(std::lround(cover * 255));
      if (value <= a) continue;
      a = value;
      layer.texture->SetPixel(x, y, {inkColor.r, inkColor.g, inkColor.b, inkColor.a * value / 255.0f});
    }
  }
}

void TracingScript::Button_Next_Click() {
  if (!gameController) return;
  const int n = static_cast<int>(gameController->arrHijaiyah.size());
  if (n == 0) return;
  GameController::SetIndex((GameController::Index() + 1) % n);
  gameController->ReloadScene();
}
