#pragma once
#include <string>
#include <string_view>

namespace hj {

// A file the run writes (the dump, the screenshot), whole or not at all: the
// bytes go to a temporary file in the target's folder, which is flushed to
// the disk, checked and renamed over the target only when every write
// succeeded. The old file stays as it was on any error, and no temporary file
// is left behind. A pipe or a device (a reader waiting on a named pipe,
// /dev/stdout) is written directly, opened only once the run has ended; a
// link is written through to the file it names.
class OutputFile {
 public:
  explicit OutputFile(std::string target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Empty when the target could be written after the run; else why not.
  // Asked before a run so that a long run does not end in a refusal; a pipe
  // or a device is not opened for it (that could block, or be the reader's
  // one chance).
  static std::string CannotWrite(const std::string& target);

  bool Open();
  // Keeps the first error; later writes then do nothing.
  void Write(std::string_view bytes);
  // Flushes, closes and renames; false with error() set when anything failed.
  bool Commit();
  const std::string& error() const { return error_; }

 private:
  void Fail(const char* what, int err);

  std::string target_, named_, temp_, error_;
  int fd_ = -1;
  bool direct_ = false;
};

// Whether two names reach one file: the same file when both exist, else the
// same absolute, normalised path.
bool SameFile(const std::string& a, const std::string& b);

// A name or a message made safe for a one-line error: control characters
// (a newline in a file name) are written as escapes.
std::string OneLine(std::string_view text);

}  // namespace hj
