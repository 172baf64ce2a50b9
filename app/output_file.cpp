#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "quit_signals.h"

namespace hj {
namespace fs = std::filesystem;

namespace {
std::string FolderOf(const std::string& target) {
  fs::path parent = fs::path(target).parent_path();
  return parent.empty() ? "." : parent.string();
}

std::string TempPattern(const std::string& target) { return FolderOf(target) + "/.hijaiyah-output-XXXXXX"; }

// A link is written through, not replaced: the file it names is the one
// renamed over (/dev/stdout into a file ends up in that file, and /dev
// keeps its link).
std::string ThroughLinks(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  std::error_code ec;
  fs::path real = fs::weakly_canonical(target, ec);
  return ec ? target : real.string();
}
}  // namespace

OutputFile::OutputFile(std::string target) : target_(ThroughLinks(target)), named_(std::move(target)) {}

std::string OutputFile::CannotWrite(const std::string& named) {
  struct stat st {};
  if (::stat(named.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return {};
  const std::string target = ThroughLinks(named);
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return {};
    if (::access(target.c_str(), W_OK) != 0) return std::strerror(errno);
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  }
  // The temporary file is what will be written: try one in that folder.
  std::string temp = TempPattern(target);
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(temp.c_str());
  return {};
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::Fail(const char* what, int err) {
  if (error_.empty()) error_ = std::string(what) + " (" + std::strerror(err) + ")";
}

bool OutputFile::Open() {
  struct stat st {};
  if (::stat(named_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    direct_ = true;
    // A named pipe waits here for its reader; a quit signal ends the wait.
    while ((fd_ = ::open(named_.c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR && !QuitSignalled()) {
    }
    if (fd_ < 0) Fail("cannot be written", errno);
    return fd_ >= 0;
  }
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error_ = "cannot be written (is a folder)";
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    direct_ = true;
    while ((fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR && !QuitSignalled()) {
    }
    if (fd_ < 0) Fail("cannot be written", errno);
    return fd_ >= 0;
  }
  std::string temp = TempPattern(target_);
  fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) {
    Fail("cannot be written", errno);
    return false;
  }
  temp_ = temp;
  // The file it replaces keeps its mode; a new one gets the usual 0666 less the umask.
  mode_t mode = exists ? (st.st_mode & 07777) : 0;
  if (!exists) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
  return true;
}

void OutputFile::Write(std::string_view bytes) {
  while (error_.empty() && fd_ >= 0 && !bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR && !(direct_ && QuitSignalled())) continue;
      Fail("cannot be written", errno);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool OutputFile::Commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "cannot be written (not open)";
    return false;
  }
  // A disk that is full or gone shows itself here at the latest.
  if (error_.empty() && !direct_ && ::fsync(fd_) != 0) Fail("cannot be written", errno);
  if (::close(fd_) != 0) Fail("cannot be written", errno);
  fd_ = -1;
  if (!error_.empty()) return false;
  if (direct_) return true;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("cannot be written", errno);
    return false;
  }
  temp_.clear();
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  if (fs::exists(a, ea) && fs::exists(b, eb)) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    if (!ec) return false;
  }
  auto normal = [](const std::string& f) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(f, ec), ec);
    return ec ? fs::absolute(f, ec).lexically_normal() : p;
  };
  return normal(a) == normal(b);
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace hj
