#include "core/progress.h"

#include <vector>

#include "core/text_fields.h"
#include "platform/application.h"
#include "platform/process_state.h"
#include "platform/saved_data.h"

namespace Progress {

namespace {

constexpr std::string_view kHeader = "hijaiyah progress 1";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kKeys[kActivities] = {"board", "practice", "quiz", "training", "tracing", "lookalike"};
constexpr int kMaxStars = 1000000000;

struct State {
  bool loaded = false;
  bool writeFailed = false;
  Table table;
};

State& Shared() {
  static State state;
  return state;
}

const bool kReset = hj::ProcessState::AddReset("progress", [] { Shared() = State{}; });

State& Loaded() {
  (void)kReset;
  State& s = Shared();
  if (s.loaded) return s;
  s.loaded = true;
  std::string problem;
  auto text = hj::SavedData::Read(kRecord, &problem);
  if (!text && problem.empty()) return s;  // nothing saved yet
  std::string error;
  if (text && Parse(*text, s.table, error)) return s;
  s.table.clear();
  hj::SavedData::SetAside(kRecord);
  hj::Log::Debug("progress: " + (problem.empty() ? std::string("the saved record, ") + error : problem) +
                 "; set aside, starting empty");
  return s;
}

void Save(State& s) {
  if (hj::SavedData::Write(kRecord, Format(s.table)) || s.writeFailed) return;
  s.writeFailed = true;  // said once a run
  hj::Log::Debug("progress: cannot be saved on this device");
}

bool Known(int activity, int category) {
  return activity >= 0 && activity < kActivities && category >= 0 && category < kCategories;
}

using TextFields::ReadInt;
using TextFields::Split;

}  // namespace

std::string_view KeyOf(Activity a) { return kKeys[static_cast<int>(a)]; }

void Earn(Activity a, int category) {
  if (!Known(static_cast<int>(a), category)) return;
  State& s = Loaded();
  int& stars = s.table[{static_cast<int>(a), category}];
  if (stars < kMaxStars) ++stars;
  Save(s);
}

int Stars(Activity a, int category) {
  const State& s = Loaded();
  auto it = s.table.find({static_cast<int>(a), category});
  return it == s.table.end() ? 0 : it->second;
}

int Total(Activity a) {
  int total = 0;
  for (int c = 0; c < kCategories; ++c) total += Stars(a, c);
  return total;
}

void Clear() {
  State& s = Loaded();
  s.table.clear();
  Save(s);
}

std::string Format(const Table& table) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [key, stars] : table) {
    if (!Known(key.first, key.second) || stars <= 0) continue;
    out += std::string(kKeys[key.first]) + '\t' + std::to_string(key.second) + '\t' + std::to_string(stars) + '\n';
  }
  out += kEnd;
  out += '\n';
  return out;
}

bool Parse(std::string_view text, Table& table, std::string& error) {
  table.clear();
  auto lines = Split(text, '\n');
  auto fail = [&](std::size_t i, const std::string& why) {
    error = "line " + std::to_string(i + 1) + ": " + why;
    table.clear();
    return false;
  };
  if (lines.front() != kHeader) return fail(0, "not a progress record");
  // Written with "end" and a newline last: a record cut off anywhere lacks them.
  if (lines.size() < 3 || !lines.back().empty() || lines[lines.size() - 2] != kEnd) {
    error = "cut short";
    table.clear();
    return false;
  }
  lines.pop_back();
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    auto cells = Split(lines[i], '\t');
    if (cells.size() != 3) return fail(i, "expected activity, category and stars");
    int activity = -1;
    for (int a = 0; a < kActivities; ++a)
      if (cells[0] == kKeys[a]) activity = a;
    int category = 0, stars = 0;
    if (activity < 0) return fail(i, "unknown activity");
    if (!ReadInt(cells[1], category) || !Known(activity, category)) return fail(i, "unknown category");
    if (!ReadInt(cells[2], stars) || stars < 0 || stars > kMaxStars) return fail(i, "a count of stars");
    if (!table.emplace(std::pair{activity, category}, stars).second) return fail(i, "listed twice");
  }
  return true;
}

}  // namespace Progress
