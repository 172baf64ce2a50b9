#include "backends/sdl/system_services.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace hj {

bool HasDefaultRoute(std::string_view routeTable, const std::set<std::string>& upInterfaces) {
  constexpr unsigned long kRouteUp = 0x1;  // RTF_UP
  std::istringstream in{std::string(routeTable)};
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    if (!(row >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    unsigned long f = 0;
    try {
      f = std::stoul(flags, nullptr, 16);
    } catch (...) {
      continue;
    }
    if (dest == "00000000" && mask == "00000000" && (f & kRouteUp) && iface != "lo" && upInterfaces.count(iface))
      return true;
  }
  return false;
}

std::set<std::string> UpInterfaces() {
  std::set<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    unsigned flags = a->ifa_flags;
    if (a->ifa_name && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) out.insert(a->ifa_name);
  }
  freeifaddrs(list);
  return out;
}

bool LinuxNetworkReachable(const std::string& routeFile) {
  std::ifstream in(routeFile);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  return HasDefaultRoute(text.str(), UpInterfaces());
}

AddressOpener::~AddressOpener() { Reap(); }

bool AddressOpener::Open(const std::string& address, std::string& error) {
  Reap();
  const auto now = std::chrono::steady_clock::now();
  for (const auto& c : children_)
    if (c.address == address) return true;
  if (auto it = lastStart_.find(address);
      it != lastStart_.end() && now - it->second < std::chrono::duration<double>(kRepeatSeconds))
    return true;
  // Old entries go, so a long session's addresses do not pile up.
  std::erase_if(lastStart_, [&](const auto& e) { return now - e.second >= std::chrono::duration<double>(kRepeatSeconds); });
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener reads nothing from us.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char> prog(program_.begin(), program_.end());
  prog.push_back('\0');
  std::vector<char> arg(address.begin(), address.end());
  arg.push_back('\0');
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = program_ + ": " + std::strerror(rc);
    return false;
  }
  children_.push_back({pid, address});
  lastStart_[address] = now;
  ++started_;
  return true;
}

void AddressOpener::Reap() {
  std::erase_if(children_, [](const Child& c) {
    int status = 0;
    pid_t r = waitpid(c.pid, &status, WNOHANG);
    return r == c.pid || r < 0;
  });
}

}  // namespace hj
