#pragma once
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "engine/build_list.h"
#include "engine/replay.h"
#include "engine/scene_file.h"

namespace hj {

class Device;
class Startup;

// Every line the app says is one line, whatever names it quotes: a line
// ends with a literal's newline, and a newline in a name or a message
// (any std::string) is written as an escape.
class ErrorLines {
 public:
  explicit ErrorLines(std::ostream& out) : out_(out) {}
  ErrorLines& operator<<(const std::string& text);
  ErrorLines& operator<<(const char* literal);
  std::ostream& stream() { return out_; }

 private:
  std::ostream& out_;
  std::string line_;
};

// What a run's options name, read and checked before anything runs.
struct Launch {
  BuildList scenes;  // the build list, with --scene's file in its place; only the first scene read yet
  int start = 0;
  std::vector<ReplayEvent> replay;
  std::filesystem::path resources;
  std::vector<std::filesystem::path> overlays;  // --overlay's folder, then the user's own
};

// Reads the build list, the scene to start and every file the options
// name, and checks the outputs can be written; on a fault says so on err
// and gives nothing (exit code 2). Touches no device: it may run on a
// thread of its own while the display starts.
std::optional<Launch> PrepareLaunch(const Options& o, ErrorLines& err);

// The display started ahead of the window the options ask for, while the
// launch is read, and let go once the window holds its own. Nothing where
// the run is headless or there is no display (opening the window says why).
class DisplayStart {
 public:
  explicit DisplayStart(const Options& o);
  ~DisplayStart();
  DisplayStart(const DisplayStart&) = delete;
  DisplayStart& operator=(const DisplayStart&) = delete;

 private:
  bool started_ = false;
};

// The headless device or the window the options ask for; nothing, with
// the line said and exitCode set, when it cannot be had.
std::unique_ptr<Device> OpenDevice(const Options& o, ErrorLines& err, int& exitCode);

// The app's per-user data folder (XDG base directories); empty without one.
std::filesystem::path UserDataDir();

// A script's snapshots, kept for the dump as compact text within a budget,
// so a script cannot make the run hold an unbounded state.
class Snapshots {
 public:
  static constexpr std::size_t kBudget = 128u << 20;
  void Take(Startup& startup, long long frame);
  const std::vector<std::string>& taken() const { return taken_; }

 private:
  std::vector<std::string> taken_;
  std::size_t bytes_ = 0;
  bool stopped_ = false;
};

// Writes --screenshot and --dump after the last frame. Returns 0, or 2
// with the line said.
int WriteOutputs(const Options& o, const Startup& startup, const Snapshots& snapshots, ErrorLines& err);

}  // namespace hj
