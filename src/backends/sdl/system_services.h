#pragma once
#include <sys/types.h>

#include <set>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hj {

// Whether the kernel's routing table (the text of /proc/net/route) holds a
// usable default route through one of the given interfaces.
bool HasDefaultRoute(std::string_view routeTable, const std::set<std::string>& upInterfaces);
// Names of the interfaces that are up and running, loopback excluded.
std::set<std::string> UpInterfaces();
// A non-loopback interface is up and a default route leaves through it.
bool LinuxNetworkReachable(const std::string& routeFile = "/proc/net/route");

// Hands addresses to the desktop's opener (xdg-open) as one argument of a
// spawned process: no shell ever sees the address. Reaps its children.
class AddressOpener {
 public:
  explicit AddressOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~AddressOpener();
  AddressOpener(const AddressOpener&) = delete;
  AddressOpener& operator=(const AddressOpener&) = delete;
  // False with a reason when the opener could not be started. An address
  // is opened once while its opener runs and for two seconds after it was
  // started: a child's taps in a row open one browser tab, not a hundred.
  bool Open(const std::string& address, std::string& error);
  // Collects openers that have finished.
  void Reap();
  std::size_t running() const { return children_.size(); }
  std::size_t started() const { return started_; }

  static constexpr double kRepeatSeconds = 2.0;

 private:
  struct Child {
    pid_t pid;
    std::string address;
  };
  std::string program_;
  std::vector<Child> children_;
  std::map<std::string, std::chrono::steady_clock::time_point> lastStart_;
  std::size_t started_ = 0;
};

}  // namespace hj
