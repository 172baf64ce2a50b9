#include "sdk/offline_consent_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "sdk/overlay_art.h"
#include "sdk/wall_timer.h"

namespace hj {
namespace art = overlay_art;

namespace {
const char* kNoService = "no consent service";
const char* kNoPrompt = "no consent form for this device";
nlohmann::json RectJson(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
}  // namespace

const char* OfflineConsentService::StateName(ConsentState s) {
  switch (s) {
    case ConsentState::Unknown: return "unknown";
    case ConsentState::NotRequired: return "not required";
    case ConsentState::Required: return "required";
    case ConsentState::Obtained: return "obtained";
  }
  return "";
}

void OfflineConsentService::Answer(std::function<void()> fn) {
  AfterWallSeconds(answerDelaySeconds, [weak = weak_from_this(), fn = std::move(fn)] {
    if (auto me = weak.lock()) fn();
  });
}

void OfflineConsentService::DoRefresh(const ConsentCheck& check, Done done) {
  if (mode_ == Mode::NoService) return Answer([done] { done(ConsentFailure{kNoService}); });
  // The desktop is whichever test device is listed; without testing it is
  // outside the area where consent is asked for.
  const bool inRegion =
      check.testing.region == TestRegion::EuropeanEconomicArea && !check.testing.testDeviceIds.empty();
  Answer([this, inRegion, done] {
    refreshed_ = true;
    inRegion_ = inRegion;
    if (!inRegion_)
      state_ = ConsentState::NotRequired;
    else if (state_ != ConsentState::Obtained)
      state_ = ConsentState::Required;
    done(std::nullopt);
  });
}

bool OfflineConsentService::PromptAvailable() const { return mode_ == Mode::TestForm && refreshed_ && inRegion_; }

void OfflineConsentService::DoLoadPrompt(PromptLoaded done) {
  Answer([this, done] {
    if (mode_ == Mode::NoService) return done(nullptr, ConsentFailure{kNoService});
    if (!PromptAvailable()) return done(nullptr, ConsentFailure{kNoPrompt});
    done(std::make_shared<ConsentPrompt>(), std::nullopt);
  });
}

void OfflineConsentService::DoShowPrompt(std::shared_ptr<ConsentPrompt> prompt, Done dismissed) {
  if (mode_ == Mode::NoService) return Answer([dismissed] { dismissed(ConsentFailure{kNoService}); });
  if (!prompt) return Answer([dismissed] { dismissed(ConsentFailure{"no consent form to show"}); });
  if (showing_) return Answer([dismissed] { dismissed(ConsentFailure{"a consent form is already showing"}); });
  showing_ = true;
  pressed_ = -1;
  ++shownCount_;
  dismissed_ = std::move(dismissed);
}

void OfflineConsentService::Close(bool chosen) {
  if (chosen) state_ = ConsentState::Obtained;
  showing_ = false;
  pressed_ = -1;
  auto done = std::move(dismissed_);
  dismissed_ = nullptr;
  if (done) done(std::nullopt);
}

std::vector<OfflineConsentService::Choice> OfflineConsentService::Choices(int w, int h) {
  const art::Space sp(w, h);
  return {{"Setuju", sp.Centred(-140, 100, 250, 84)}, {"Tidak Setuju", sp.Centred(140, 100, 250, 84)}};
}

std::vector<FocusStop> OfflineConsentService::FocusStops(int w, int h) const {
  if (!showing_) return {};
  std::vector<FocusStop> out;
  for (const auto& c : Choices(w, h)) out.push_back({c.rect, 0, false});
  return out;
}

void OfflineConsentService::TakeInput(const InputEvent& e, int w, int h) {
  if (!showing_) return;
  const auto choices = Choices(w, h);
  auto hit = [&](float x, float y) {
    for (std::size_t i = 0; i < choices.size(); ++i)
      if (choices[i].rect.Contains(x, y)) return static_cast<int>(i);
    return -1;
  };
  switch (e.kind) {
    case InputEvent::Kind::PointerDown:
      pressed_ = hit(e.x, e.y);
      break;
    case InputEvent::Kind::PointerUp:
      // A choice clicks on a release over the choice it was pressed on.
      if (pressed_ >= 0 && hit(e.x, e.y) == pressed_) return Close(true);
      pressed_ = -1;
      break;
    case InputEvent::Kind::KeyDown:
      if (static_cast<Key>(e.key) == Key::Escape) Close(false);
      break;
    default:
      break;
  }
}

void OfflineConsentService::Draw(std::vector<DrawCommand>& out, int w, int h) const {
  if (!showing_) return;
  const art::Space sp(w, h);
  const float s = sp.scale;
  art::Fill(out, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.05f, 0.07f, 0.12f, 0.7f});
  const Rect card = sp.Centred(0, 0, 640, 380);
  art::Framed(out, card, {1, 1, 1, 1}, {0.3f, 0.45f, 0.7f, 1}, std::max(1.0f, 3 * s));
  art::Words(out, {card.x + 16 * s, card.y + 12 * s, 200 * s, 24 * s}, "Formulir uji", 15 * s,
             {0.45f, 0.5f, 0.6f, 1}, false, -1);
  art::Words(out, sp.Centred(0, -120, 580, 56), "Privasi dan Iklan", 36 * s, {0.12f, 0.2f, 0.4f, 1}, true);
  art::Words(out, sp.Centred(0, -30, 560, 110),
             "Aplikasi ini menampilkan iklan. Bolehkah kami dan mitra iklan kami memakai data dari perangkat "
             "ini untuk memilih iklan?",
             21 * s, {0.2f, 0.22f, 0.3f, 1});
  const Color fills[] = {{0.2f, 0.62f, 0.3f, 1}, {0.3f, 0.42f, 0.62f, 1}};
  const auto choices = Choices(w, h);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    Color fill = fills[i % 2];
    if (static_cast<int>(i) == pressed_) fill = {fill.r * 0.8f, fill.g * 0.8f, fill.b * 0.8f, 1};
    art::Framed(out, choices[i].rect, fill, {1, 1, 1, 1}, std::max(1.0f, 2 * s));
    art::Words(out, choices[i].rect, choices[i].label, 30 * s, {1, 1, 1, 1}, true);
  }
}

nlohmann::json OfflineConsentService::Dump(int w, int h) const {
  nlohmann::json out = {{"service", mode_ == Mode::TestForm ? "test" : "none"},
                        {"status", StateName(state_)},
                        {"showing", showing_},
                        {"timesShown", shownCount_}};
  nlohmann::json buttons = nlohmann::json::array();
  if (showing_)
    for (const auto& c : Choices(w, h)) buttons.push_back({{"label", c.label}, {"rect", RectJson(c.rect)}});
  out["buttons"] = buttons;
  return out;
}

}  // namespace hj
