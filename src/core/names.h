#pragma once
#include <cctype>
#include <string>
#include <vector>

// Small helpers for the catalogue's lists of item names.
namespace hj::core {

// The entry at i, or an empty name outside the list.
inline std::string EntryAt(const std::vector<std::string>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : std::string();
}

// Pictures are asked for under upper-case names; the store ignores case.
inline std::string PictureName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace hj::core
