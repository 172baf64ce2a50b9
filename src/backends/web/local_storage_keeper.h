#pragma once
#include <optional>
#include <string>

#include "engine/saved_data.h"

namespace hj {

// The page's records in the browser's local storage, one item a record under
// "hijaiyah.NAME", kept by the browser for this site alone; nothing is sent
// anywhere. An item is replaced whole by one call, so a reader sees the old
// record or the new. Records are text; one the app could not understand is
// moved to "hijaiyah.NAME.unreadable". Where the browser keeps no storage (it
// is switched off, or full), reads find nothing and writes fail.
class LocalStorageKeeper : public DataKeeper {
 public:
  std::optional<std::string> Read(const std::string& name, std::string* problem) override;
  bool Write(const std::string& name, const std::string& bytes) override;
  void SetAside(const std::string& name) override;

  static std::string KeyOf(const std::string& name) { return "hijaiyah." + name; }
};

}  // namespace hj
