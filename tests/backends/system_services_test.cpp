// Network reachability from the routing table and the interfaces, and the
// address opener that passes an address as one argument, never to a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "backends/sdl/system_services.h"
#include "support/run_binary.h"

namespace hj {
namespace {

constexpr const char* kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Network, DefaultRouteThroughAnUpInterface) {
  struct Case {
    const char* name;
    std::string table;
    std::set<std::string> up;
    bool reachable;
  } cases[] = {
      {"default route via eth0", std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n" +
                                     "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
       {"eth0"}, true},
      {"only a local subnet", std::string(kHeader) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
       {"eth0"}, false},
      {"default route on an interface that is down",
       std::string(kHeader) + "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n", {"eth0"}, false},
      {"default route not marked up", std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
       {"eth0"}, false},
      {"loopback never counts", std::string(kHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
       {"lo"}, false},
      {"second of two routes", std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n" +
                                   "wlan0\t00000000\t0103A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
       {"wlan0"}, true},
      {"garbage lines are skipped", std::string(kHeader) + "eth0 zz\n\nwlan0\t00000000\t0\tXYZ\n", {"eth0", "wlan0"}, false},
      {"empty table", "", {"eth0"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasDefaultRoute(c.table, c.up), c.reachable) << c.name;
}

TEST(Network, MissingRouteFileMeansUnreachable) { EXPECT_FALSE(LinuxNetworkReachable("/nonexistent/route")); }

TEST(AddressOpener, AddressIsOneArgumentNotShellText) {
  // "touch" stands in for the opener: it creates a file named exactly by its
  // one argument, so any shell splitting or expansion would show.
  namespace fs = std::filesystem;
  fs::path dir = fs::path(test::TempPath("_open"));
  fs::create_directories(dir);
  const std::string name = "a b;touch x&$(id)'q";
  AddressOpener opener("touch");
  std::string why;
  ASSERT_TRUE(opener.Open((dir / name).string(), why)) << why;
  for (int i = 0; i < 200 && opener.running() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    opener.Reap();
  }
  EXPECT_EQ(opener.running(), 0u) << "finished openers are reaped";
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(dir)) made.push_back(e.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{name});
}

TEST(AddressOpener, OneOpenPerAddressWhileItsOpenerRuns) {
  // "sleep" stands in for the opener: the address is how long it runs.
  AddressOpener opener("sleep");
  std::string why;
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(opener.Open("3", why)) << why;
  EXPECT_EQ(opener.started(), 1u) << "three hundred taps, one opener";
  ASSERT_TRUE(opener.Open("2", why)) << why;
  EXPECT_EQ(opener.started(), 2u) << "another address opens at once";
  EXPECT_EQ(opener.running(), 2u);
}

TEST(AddressOpener, OneOpenPerAddressWithinTwoSecondsOfTheLast) {
  AddressOpener opener("true");
  std::string why;
  const auto first = std::chrono::steady_clock::now();
  ASSERT_TRUE(opener.Open("x", why)) << why;
  for (int i = 0; i < 500 && opener.running() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    opener.Reap();
  }
  ASSERT_EQ(opener.running(), 0u);
  ASSERT_TRUE(opener.Open("x", why));
  // Only while the two seconds last: a machine this slow has nothing to show.
  if (std::chrono::steady_clock::now() - first < std::chrono::milliseconds(1500)) {
    EXPECT_EQ(opener.started(), 1u);
  }
  std::this_thread::sleep_until(first + std::chrono::milliseconds(2100));
  ASSERT_TRUE(opener.Open("x", why));
  EXPECT_EQ(opener.started(), 2u) << "after two seconds the address opens again";
}

TEST(AddressOpener, MissingOpenerIsReported) {
  AddressOpener opener("no-such-opener-program");
  std::string why;
  EXPECT_FALSE(opener.Open("https://example.org", why));
  EXPECT_NE(why.find("no-such-opener-program"), std::string::npos);
}

}  // namespace
}  // namespace hj
