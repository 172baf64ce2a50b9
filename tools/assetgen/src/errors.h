#pragma once
#include <stdexcept>
#include <string>

namespace assetgen {

// Something the machine lacks (a font, the voice); the message names the Debian package.
class MissingDependency : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace assetgen
