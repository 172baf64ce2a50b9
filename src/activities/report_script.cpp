#include "activities/report_script.h"

#include "core/progress.h"
#include "platform/registry.h"

namespace {

const char* const kCategoryNames[Progress::kCategories] = {
    "Huruf Hijaiyah", "Fathah", "Kasroh",  "Dhommah",      "Fathatain",      "Kasrotain",
    "Dhommatain",     "Sukun",  "Tasydid", "Contoh Sukun", "Contoh Tasydid", "Contoh Kata"};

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
    std::string detail;
    const bool byCategory = activity != Progress::Activity::Tracing && activity != Progress::Activity::LookAlike;
    for (int c = 0; byCategory && c < Progress::kCategories; ++c)
      if (int stars = Progress::Stars(activity, c); stars > 0)
        detail += (detail.empty() ? "" : ", ") + std::string(kCategoryNames[c]) + " " + std::to_string(stars);
    if (!pnlRows || a >= static_cast<int>(pnlRows->children().size())) continue;
    std::vector<hj::Text*> texts;
    for (auto* child : pnlRows->children()[static_cast<std::size_t>(a)]->children())
      if (auto* t = child->Get<hj::Text>()) texts.push_back(t);
    if (texts.size() > 0) texts[0]->SetText(std::to_string(total));
    if (texts.size() > 1) texts[1]->SetText(detail);
  }
  if (textTotal) textTotal->SetText("Jumlah bintang: " + std::to_string(intTotal));
}
