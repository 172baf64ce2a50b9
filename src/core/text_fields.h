#pragma once
#include <charconv>
#include <string_view>
#include <vector>

// The small line-and-field readers of the app's own tab-separated records
// (stroke guides, the progress file).
namespace TextFields {

inline std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (std::size_t from = 0;;) {
    auto at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

// The whole field as a number, nothing before or after it.
inline bool ReadInt(std::string_view s, int& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace TextFields
