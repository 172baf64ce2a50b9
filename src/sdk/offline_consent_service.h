#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/overlay.h"
#include "platform/consent_service.h"

namespace hj {

// The consent SDK of a desktop build. NoService: there is no consent service
// to reach, so every refresh, load and show fails with "no consent service".
// TestForm: the desktop counts as the listed test device, so a refresh that
// asks for the European Economic Area makes consent required until a choice
// is made; the prompt is drawn over the app with two big choices, both of
// which record consent as obtained, and the Back key closes it without a
// choice. What is known lives in memory only, for the run.
class OfflineConsentService : public ConsentService,
                              public Overlay,
                              public std::enable_shared_from_this<OfflineConsentService> {
 public:
  enum class Mode { NoService, TestForm };
  explicit OfflineConsentService(Mode mode) : mode_(mode) {}

  double answerDelaySeconds = 0.3;

  bool PromptAvailable() const override;
  ConsentState State() const override { return state_; }

  bool Covers() const override { return showing_; }
  void TakeInput(const InputEvent& e, int screenWidth, int screenHeight) override;
  std::vector<FocusStop> FocusStops(int screenWidth, int screenHeight) const override;
  void Draw(std::vector<DrawCommand>& out, int screenWidth, int screenHeight) const override;

  struct Choice {
    const char* label;
    Rect rect;
  };
  // The two choices of the shown prompt, in window pixels.
  static std::vector<Choice> Choices(int screenWidth, int screenHeight);
  nlohmann::json Dump(int screenWidth, int screenHeight) const;
  static const char* StateName(ConsentState s);

 protected:
  void DoRefresh(const ConsentCheck& check, Done done) override;
  void DoLoadPrompt(PromptLoaded done) override;
  void DoShowPrompt(std::shared_ptr<ConsentPrompt> prompt, Done dismissed) override;

 private:
  void Answer(std::function<void()> fn);
  void Close(bool chosen);

  Mode mode_;
  ConsentState state_ = ConsentState::Unknown;
  bool refreshed_ = false;
  bool inRegion_ = false;
  bool showing_ = false;
  Done dismissed_;
  int pressed_ = -1;
  int shownCount_ = 0;
};

}  // namespace hj
