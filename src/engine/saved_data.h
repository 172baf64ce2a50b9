#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace hj {

// Where SavedData keeps its records; one for the process, set by whoever starts it.
class DataKeeper {
 public:
  virtual ~DataKeeper() = default;
  virtual std::optional<std::string> Read(const std::string& name, std::string* problem) = 0;
  virtual bool Write(const std::string& name, const std::string& bytes) = 0;
  virtual void SetAside(const std::string& name) = 0;
};

// Records held for this run only: what tests and runs without a user folder get.
class MemoryKeeper : public DataKeeper {
 public:
  std::optional<std::string> Read(const std::string& name, std::string* problem) override;
  bool Write(const std::string& name, const std::string& bytes) override;
  void SetAside(const std::string& name) override;

 private:
  std::map<std::string, std::string> records_;
};

// One file a record in a folder (made when first written). A write goes to a
// temporary file beside, flushed to the disk, then renamed over the record, so a
// crash or a full disk leaves the old record or the new, never half of one.
class FolderKeeper : public DataKeeper {
 public:
  explicit FolderKeeper(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::optional<std::string> Read(const std::string& name, std::string* problem) override;
  bool Write(const std::string& name, const std::string& bytes) override;
  void SetAside(const std::string& name) override;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  // Record names are the app's own; anything that could leave the folder is refused.
  std::optional<std::filesystem::path> FileOf(const std::string& name) const;
  std::filesystem::path folder_;
};

// Installs the process's keeper (a memory keeper when given none); returns the one it
// replaces. ProcessState::ResetAll puts a fresh memory keeper back.
std::unique_ptr<DataKeeper> SetDataKeeper(std::unique_ptr<DataKeeper> keeper);

// Records larger than this are not the app's and are not read.
inline constexpr std::uintmax_t kMaxRecordBytes = 1u << 20;

}  // namespace hj
