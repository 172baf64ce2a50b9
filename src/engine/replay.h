#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input.h"

namespace hj {

class World;

// The last frame a script may name: the same bound as --frames.
inline constexpr long long kMaxReplayFrame = 100000000;
// Each snapshot is a whole state dump held until the run ends.
inline constexpr int kMaxReplaySnapshots = 1000;

// One line of a replay script: at frame N, an input event.
struct ReplayEvent {
  enum class Kind { Tap, Press, Release, Move, Key, KeyDown, KeyUp, Click, GuiClick, Snapshot, Wheel };
  long long frame = 0;
  Kind kind = Kind::Tap;
  float x = 0, y = 0;
  Key key = Key::None;
  std::string object;  // click
  int index = 0;       // guiclick
  int line = 0;
};

class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a whole script; a malformed line is refused with its number.
std::vector<ReplayEvent> ParseReplay(const std::string& text, const std::string& file);

// Feeds a script into the world frame by frame, through the same input path
// as the device. Taps press in their frame and release in the next.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(std::vector<ReplayEvent> events) : events_(std::move(events)) {}
  // Queues what is due before the frame with this number runs.
  void Feed(World& world, long long frame);
  // Whether the script asks for the state once the frame with this number
  // has run (a "snapshot" line).
  bool SnapshotAfter(long long frame) const;
  long long lastFrame() const;

 private:
  struct Deferred {
    long long frame;
    int kind;  // 0 release, 1 key up
    float x, y;
    Key key;
  };
  std::vector<ReplayEvent> events_;
  std::vector<Deferred> deferred_;
  std::size_t next_ = 0;
};

}  // namespace hj
