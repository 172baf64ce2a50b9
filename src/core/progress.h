#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>

// Stars a child has earned, per activity and category, kept on this device between
// runs (platform/saved_data.h) for the grown-ups' progress page. Read on first use; a
// record that cannot be read or understood is set aside with one debug line and the
// count starts empty; every star is written at once, the record whole.
namespace Progress {

enum class Activity { Board, Practice, Quiz, Training, Tracing, LookAlike };
inline constexpr int kActivities = 6;
inline constexpr int kCategories = 12;

// The record's key of an activity ("board", "quiz", ...).
std::string_view KeyOf(Activity a);

void Earn(Activity a, int category = 0);
int Stars(Activity a, int category);
int Total(Activity a);
// Forgets every star, on this device too.
void Clear();

// The record: stars by (activity, category).
using Table = std::map<std::pair<int, int>, int>;
std::string Format(const Table& table);
// False, with the line and the fault in `error`, for a record that is not one.
bool Parse(std::string_view text, Table& table, std::string& error);

// The saved record's name.
inline constexpr const char* kRecord = "progress";

}  // namespace Progress
