#include "engine/saved_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/process_state.h"
#include "platform/saved_data.h"

namespace hj {

namespace {

std::unique_ptr<DataKeeper>& Current() {
  static std::unique_ptr<DataKeeper> keeper = std::make_unique<MemoryKeeper>();
  return keeper;
}

const bool kReset = ProcessState::AddReset("saved data", [] { Current() = std::make_unique<MemoryKeeper>(); });

bool SafeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

std::unique_ptr<DataKeeper> SetDataKeeper(std::unique_ptr<DataKeeper> keeper) {
  (void)kReset;
  if (!keeper) keeper = std::make_unique<MemoryKeeper>();
  std::swap(Current(), keeper);
  return keeper;
}

std::optional<std::string> MemoryKeeper::Read(const std::string& name, std::string*) {
  auto it = records_.find(name);
  if (it == records_.end()) return std::nullopt;
  return it->second;
}

bool MemoryKeeper::Write(const std::string& name, const std::string& bytes) {
  records_[name] = bytes;
  return true;
}

void MemoryKeeper::SetAside(const std::string& name) { records_.erase(name); }

std::optional<std::filesystem::path> FolderKeeper::FileOf(const std::string& name) const {
  if (folder_.empty() || !SafeName(name)) return std::nullopt;
  return folder_ / (name + ".txt");
}

std::optional<std::string> FolderKeeper::Read(const std::string& name, std::string* problem) {
  auto file = FileOf(name);
  if (!file) return std::nullopt;
  std::error_code ec;
  const auto status = std::filesystem::status(*file, ec);
  if (ec == std::errc::no_such_file_or_directory || status.type() == std::filesystem::file_type::not_found)
    return std::nullopt;
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (problem) *problem = file->string() + ": " + why;
    return std::nullopt;
  };
  if (ec) return fail(ec.message());
  if (!std::filesystem::is_regular_file(status)) return fail("not a file");
  const auto size = std::filesystem::file_size(*file, ec);
  if (ec) return fail(ec.message());
  if (size > kMaxRecordBytes) return fail("larger than " + std::to_string(kMaxRecordBytes) + " bytes");
  std::ifstream in(*file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return fail("cannot be read");
  return bytes;
}

bool FolderKeeper::Write(const std::string& name, const std::string& bytes) {
  auto file = FileOf(name);
  if (!file) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return false;
  const std::filesystem::path temp = folder_ / ("." + name + ".txt." + std::to_string(::getpid()) + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), file->c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void FolderKeeper::SetAside(const std::string& name) {
  auto file = FileOf(name);
  if (!file) return;
  std::error_code ec;
  std::filesystem::rename(*file, folder_ / (name + ".unreadable.txt"), ec);
  if (ec) std::filesystem::remove(*file, ec);
}

namespace SavedData {

std::optional<std::string> Read(const std::string& name, std::string* problem) {
  return Current()->Read(name, problem);
}

bool Write(const std::string& name, const std::string& bytes) { return Current()->Write(name, bytes); }

void SetAside(const std::string& name) { Current()->SetAside(name); }

}  // namespace SavedData

}  // namespace hj
