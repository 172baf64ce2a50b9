#include "ads/gdpr_script.h"

#include "ads/guarded_call.h"
#include "core/game_controller.h"
#include "platform/application.h"

namespace {
void DebugLog(const std::string& line) {
  if (GameController::IsDebugMode()) hj::Log::Write(line);
}
// The settings are process-wide: read through the class, they are the same
// whether or not a controller has been created yet.
}  // namespace

void GDPRScript::Describe(hj::Describer<GDPRScript>& d) {
  d.StateGetter("stage", hj::FieldKind::String, [](const GDPRScript& g) { return std::string(StageName(g.stage_)); });
}

const char* GDPRScript::StageName(Stage s) {
  switch (s) {
    case Stage::NotStarted: return "not started";
    case Stage::Updating: return "updating information";
    case Stage::LoadingForm: return "loading form";
    case Stage::ShowingForm: return "showing form";
    case Stage::Finished: return "finished";
  }
  return "";
}

std::shared_ptr<GDPRScript> GDPRScript::self() {
  return std::static_pointer_cast<GDPRScript>(shared_from_this());
}

void GDPRScript::OnStart() {
  bool ok = GuardedCall([&] {
    if (hj::App::InEditor() || !GameController::IsFirstLoad()) return;
    hj::ConsentCheck check;
    check.testing.region = hj::TestRegion::EuropeanEconomicArea;
    check.testing.testDeviceIds = {GameController::TestDeviceID()};
    check.underAgeOfConsent = GameController::TagForUnderAgeOfConsent();
    stage_ = Stage::Updating;
    hj::Consent::Service().Refresh(check, hj::CallbackOwner::RunLong(),
                                   [me = self()](std::optional<hj::ConsentFailure> e) { me->OnConsentInfoUpdated(e); });
  });
  if (!ok) Finish();
}

void GDPRScript::OnConsentInfoUpdated(std::optional<hj::ConsentFailure> error) {
  bool ok = GuardedCall([&] {
    if (error) {
      DebugLog("GDPR: OnConsentInfoUpdated: " + error->text);
      return Finish();
    }
    if (hj::Consent::Service().PromptAvailable())
      LoadConsentForm();
    else
      Finish();
  });
  if (!ok) Finish();
}

void GDPRScript::LoadConsentForm() {
  bool ok = GuardedCall([&] {
    stage_ = Stage::LoadingForm;
    hj::Consent::Service().LoadPrompt(
        hj::CallbackOwner::RunLong(),
        [me = self()](std::shared_ptr<hj::ConsentPrompt> form, std::optional<hj::ConsentFailure> e) {
          me->OnLoadConsentForm(std::move(form), e);
        });
  });
  if (!ok) Finish();
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<hj::ConsentPrompt> form, std::optional<hj::ConsentFailure> error) {
  bool ok = GuardedCall([&] {
    if (error) {
      DebugLog("GDPR: OnLoadConsentForm: " + error->text);
      return Finish();
    }
    _consentForm = std::move(form);
    if (hj::Consent::Service().State() != hj::ConsentState::Required) return Finish();
    stage_ = Stage::ShowingForm;
    hj::Consent::Service().ShowPrompt(_consentForm, hj::CallbackOwner::RunLong(),
                                      [me = self()](std::optional<hj::ConsentFailure> e) { me->OnShowForm(e); });
  });
  if (!ok) Finish();
}

void GDPRScript::OnShowForm(std::optional<hj::ConsentFailure> error) {
  bool ok = GuardedCall([&] {
    if (error) {
      DebugLog("GDPR: OnShowForm: " + error->text);
      return Finish();
    }
    // A fresh prompt, shown again only while consent is still required.
    LoadConsentForm();
  });
  if (!ok) Finish();
}
