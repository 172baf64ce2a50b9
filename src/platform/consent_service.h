#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_thread.h"

// The user-consent SDK as the app sees it: refresh what is known of the
// user's consent, then load and show the service's prompt. Completions reach
// the app through the main-thread queue at a later frame, never inside the
// call that asked, and only while the owner given with them is alive.
namespace hj {

enum class ConsentState { Unknown, NotRequired, Required, Obtained };

// Where the service should pretend the device is, for testing.
enum class TestRegion { AsReported, EuropeanEconomicArea, Elsewhere };

struct ConsentTesting {
  TestRegion region = TestRegion::AsReported;
  std::vector<std::string> testDeviceIds;
};

struct ConsentCheck {
  bool underAgeOfConsent = false;
  ConsentTesting testing;
};

struct ConsentFailure {
  std::string text;
};

// A prompt the service loaded; only the service knows how to show it.
class ConsentPrompt {
 public:
  virtual ~ConsentPrompt() = default;
};

class ConsentService {
 public:
  using Done = std::function<void(std::optional<ConsentFailure>)>;
  using PromptLoaded = std::function<void(std::shared_ptr<ConsentPrompt>, std::optional<ConsentFailure>)>;

  virtual ~ConsentService() = default;
  // done runs once; no failure means what is known is current.
  void Refresh(const ConsentCheck& check, CallbackOwner owner, Done done);
  // Valid after a successful refresh.
  virtual bool PromptAvailable() const = 0;
  void LoadPrompt(CallbackOwner owner, PromptLoaded done);
  virtual ConsentState State() const = 0;
  // dismissed runs when the user has closed the prompt.
  void ShowPrompt(std::shared_ptr<ConsentPrompt> prompt, CallbackOwner owner, Done dismissed);

 protected:
  virtual void DoRefresh(const ConsentCheck& check, Done done) = 0;
  virtual void DoLoadPrompt(PromptLoaded done) = 0;
  virtual void DoShowPrompt(std::shared_ptr<ConsentPrompt> prompt, Done dismissed) = 0;
};

namespace Consent {
// The service this run uses; throws when none has been installed.
ConsentService& Service();
void Install(std::shared_ptr<ConsentService> service);
}  // namespace Consent

}  // namespace hj
