#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace assetgen {

// FNV-1a, 64 bits: enough to tell whether an output's inputs changed.
class Hasher {
 public:
  Hasher& Add(std::string_view s) {
    for (unsigned char c : s) {
      state_ ^= c;
      state_ *= 0x100000001b3ull;
    }
    // A separator keeps ("ab","c") apart from ("a","bc").
    state_ ^= 0xff;
    state_ *= 0x100000001b3ull;
    return *this;
  }
  Hasher& Add(std::int64_t v) { return Add(std::to_string(v)); }
  std::uint64_t Value() const { return state_; }
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(state_));
    return buf;
  }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325ull;
};

// Hash of a whole file's bytes; empty when it cannot be read.
std::string HashFile(const std::string& path);

}  // namespace assetgen
