#include "activities/report_script.h"

#include "core/progress.h"
#include "platform/registry.h"

namespace {

const char* const kCategoryNames[Progress::kCategories] = {
    "Huruf Hijaiyah", "Fathah", "Kasroh",  "Dhommah",      "Fathatain",      "Kasrotain",
    "Dhommatain",     "Sukun",  "Tasydid", "Contoh Sukun", "Contoh Tasydid", "Contoh Kata"};

// What a row's line of categories holds, in characters: about as many as its box shows
// at its size; categories past it are counted, not named.
constexpr std::size_t kDetailChars = 70;
// The largest count a row shows in full; above it, "99999+".
constexpr int kShownCount = 99999;
// How far a label sits above the middle of its row when categories are shown under it
// (reference pixels).
constexpr float kLabelRaised = -9;

std::string CountText(int n) { return n > kShownCount ? std::to_string(kShownCount) + "+" : std::to_string(n); }

}  // namespace

void ReportScript::Describe(hj::Describer<ReportScript>& d) {
  d.Field("pnlRows", &ReportScript::pnlRows)
      .Field("textTotal", &ReportScript::textTotal)
      .State("arrRows", &ReportScript::arrRows)
      .State("intTotal", &ReportScript::intTotal)
      .Operation("Button_Clear_Click", &ReportScript::Button_Clear_Click);
}

void ReportScript::OnStart() { Refresh(); }

void ReportScript::Button_Clear_Click() {
  Progress::Clear();
  Refresh();
}

void ReportScript::Refresh() {
  arrRows.clear();
  intTotal = 0;
  for (int a = 0; a < Progress::kActivities; ++a) {
    const auto activity = static_cast<Progress::Activity>(a);
    const int total = Progress::Total(activity);
    intTotal += total;
    arrRows.push_back(std::string(Progress::KeyOf(activity)) + " " + std::to_string(total));
    // The categories only where an activity has more than the letters.
    std::vector<std::string> named;
    const bool byCategory = activity != Progress::Activity::Tracing && activity != Progress::Activity::LookAlike;
    for (int c = 0; byCategory && c < Progress::kCategories; ++c)
      if (int stars = Progress::Stars(activity, c); stars > 0)
        named.push_back(std::string(kCategoryNames[c]) + " " + CountText(stars));
    std::string detail;
    for (std::size_t i = 0; i < named.size(); ++i) {
      const std::size_t left = named.size() - i - 1;
      const std::string more = left > 0 ? ", dan " + std::to_string(left) + " lainnya" : "";
      const std::string next = (detail.empty() ? "" : ", ") + named[i];
      if (!detail.empty() && detail.size() + next.size() + more.size() > kDetailChars) {
        detail += ", dan " + std::to_string(named.size() - i) + " lainnya";
        break;
      }
      detail += next;
    }
    if (!pnlRows || a >= static_cast<int>(pnlRows->children().size())) continue;
    std::vector<hj::SceneObject*> texts;
    for (auto* child : pnlRows->children()[static_cast<std::size_t>(a)]->children())
      if (child->Get<hj::Text>()) texts.push_back(child);
    if (texts.size() > 0) texts[0]->Get<hj::Text>()->SetText(CountText(total));
    if (texts.size() > 1) texts[1]->Get<hj::Text>()->SetText(detail);
    // The label in the middle of its row, or above its categories.
    if (texts.size() > 2)
      if (auto* rect = texts[2]->Get<hj::InterfaceRect>()) rect->position.y = detail.empty() ? 0.0f : kLabelRaised;
  }
  if (textTotal) textTotal->SetText("Jumlah bintang: " + std::to_string(intTotal));
}
