// Watches one run of a windowed program from outside, through the X server:
// when its window is mapped, when the first picture reaches it, when the
// picture stops changing, how often it is repainted while left alone, and
// the process's CPU (to the nanosecond), wake-ups, peak memory and threads.
// scripts/startup-figures runs it several times and takes the medians.
//
//   window_watch [--settle S] [--idle S] [--server-pid PID] -- COMMAND [ARG...]
//
// Prints one line of name=value pairs; times are seconds from just before
// the program's exec. "stable" is the moment of the last change of picture
// within the settle time, or -1 when the picture was still changing at its
// end (something moves). idle_threads lists each thread that lived through
// the idle as NAME:PERCENT_OF_A_CORE:WAKEUPS_A_SECOND, busiest first.
// Needs DISPLAY and the X server's DAMAGE extension.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of every thread of a process so far, the living and the gone,
// to the nanosecond (the process's CPU clock); from /proc at the clock tick
// (10 ms) where that clock cannot be read. At the tick a 5 s idle is only
// known to 0.2 % of a core.
double TickCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // Fields after the name: state is the 3rd of the line, utime the 14th.
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds(pid_t pid) {
  clockid_t clock{};
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &t) == 0)
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  return TickCpuSeconds(pid);
}

// One thread's name, CPU time (ns, from schedstat) and how often it was
// switched out (it slept or was preempted): each wake-up costs one.
struct ThreadSample {
  std::string name;
  unsigned long long cpuNs = 0, switches = 0;
};

std::map<long, ThreadSample> Threads(pid_t pid) {
  std::map<long, ThreadSample> out;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string task = dir + "/" + e->d_name;
    ThreadSample t;
    std::ifstream comm(task + "/comm");
    std::getline(comm, t.name);
    std::ifstream sched(task + "/schedstat");
    if (!(sched >> t.cpuNs)) continue;
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        t.switches += std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
    out[std::atol(e->d_name)] = t;
  }
  closedir(d);
  return out;
}

// A line of /proc/PID/status such as "VmHWM:  123 kB", as a number.
long StatusValue(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
  return -1;
}

struct Picture {
  bool ok = false;
  std::uint64_t hash = 0;
};

Picture Grab(Display* dpy, Window w, int width, int height) {
  Picture p;
  if (width <= 0 || height <= 0) return p;
  XImage* img = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                          ZPixmap);
  if (!img) return p;
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(img->data) + static_cast<std::size_t>(y) * img->bytes_per_line;
    for (int i = 0; i < width * img->bits_per_pixel / 8; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  XDestroyImage(img);
  p.ok = true;
  p.hash = h;
  return p;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The process a window says it belongs to (_NET_WM_PID, which SDL sets), or
// -1 when it does not say: another program's window, mapped while this one
// is watched, is then not taken for its own.
long WindowPid(Display* dpy, Window w) {
  Atom prop = XInternAtom(dpy, "_NET_WM_PID", True);
  if (prop == None) return -1;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  double settle = 1.5, idle = 5.0;
  pid_t server = 0;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "window_watch: %s needs a value\n", a.c_str());
      return 2;
    }
    const char* v = argv[++i];
    char* end = nullptr;
    const double n = std::strtod(v, &end);
    if ((a == "--settle" || a == "--idle" || a == "--server-pid") && (end == v || *end || !(n > 0))) {
      std::fprintf(stderr, "window_watch: %s wants a number above 0, not '%s'\n", a.c_str(), v);
      return 2;
    }
    if (a == "--settle")
      settle = n;
    else if (a == "--idle")
      idle = n;
    else if (a == "--server-pid")
      server = static_cast<pid_t>(n);
    else {
      std::fprintf(stderr, "window_watch: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: window_watch [--settle S] [--idle S] [--server-pid PID] -- COMMAND [ARG...]\n");
    return 2;
  }

  Display* dpy = nullptr;
  for (int tries = 0; !dpy && tries < 100; ++tries) {  // the server may still be starting
    dpy = XOpenDisplay(nullptr);
    if (!dpy) usleep(50000);
  }
  if (!dpy) {
    std::fprintf(stderr, "window_watch: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    std::fprintf(stderr, "window_watch: the X server has no DAMAGE extension\n");
    return 1;
  }
  int major = 1, minor = 1;
  XDamageQueryVersion(dpy, &major, &minor);  // the protocol asks for it before any other request
  XSetErrorHandler(IgnoreErrors);  // the window may go at any time
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  const double t0 = Now();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[i], argv + i);
    std::perror("window_watch: exec");
    _exit(127);
  }
  if (pid < 0) {
    std::perror("window_watch: fork");
    return 1;
  }

  Window win = 0;
  int width = 0, height = 0;
  Damage damage = 0;
  Picture blank;
  double mapped = -1, firstFrame = -1;
  struct Seen {
    double at;
    std::uint64_t hash;
  };
  std::vector<Seen> seen;
  long repaints = 0;
  double idleStart = -1, cpuStart = 0, serverStart = 0, idleRepaintsFrom = 0;
  std::map<long, ThreadSample> threadsStart;
  bool exited = false;
  int status = 0;

  auto elapsed = [&] { return Now() - t0; };
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && !win && !e.xmap.override_redirect &&
          (WindowPid(dpy, e.xmap.window) < 0 || WindowPid(dpy, e.xmap.window) == pid)) {
        win = e.xmap.window;
        mapped = elapsed();
        XWindowAttributes wa;
        if (XGetWindowAttributes(dpy, win, &wa)) {
          width = wa.width;
          height = wa.height;
        }
        XSelectInput(dpy, win, StructureNotifyMask);
        damage = XDamageCreate(dpy, win, XDamageReportNonEmpty);
        XSync(dpy, False);
        blank = Grab(dpy, win, width, height);
      } else if ((e.type == UnmapNotify && e.xunmap.window == win) ||
                 (e.type == DestroyNotify && e.xdestroywindow.window == win)) {
        // A window replaced by another (as when a program recreates its
        // window for a renderer): the figures are the last window's.
        if (damage && e.type == UnmapNotify) XDamageDestroy(dpy, damage);
        damage = 0;
        win = 0;
        mapped = firstFrame = -1;
        seen.clear();
      } else if (e.type == ConfigureNotify && win && e.xconfigure.window == win) {
        width = e.xconfigure.width;
        height = e.xconfigure.height;
      } else if (e.type == damageEvent + XDamageNotify && damage &&
                 reinterpret_cast<XDamageNotifyEvent&>(e).damage == damage) {
        XDamageSubtract(dpy, damage, None, None);
        ++repaints;
        double at = elapsed();
        if (mapped >= 0 && at - mapped <= settle) {
          Picture p = Grab(dpy, win, width, height);
          // The first picture that is not what the window showed when it
          // was mapped (a plain colour picture counts: a scene may be empty).
          if (p.ok && (firstFrame >= 0 || !blank.ok || p.hash != blank.hash)) {
            if (firstFrame < 0) firstFrame = at;
            if (seen.empty() || seen.back().hash != p.hash) seen.push_back({at, p.hash});
          }
        }
      }
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    double now = elapsed();
    if (mapped < 0 && now > 20) break;  // no window came
    if (mapped >= 0 && idleStart < 0 && now - mapped > settle) {
      idleStart = now;
      cpuStart = CpuSeconds(pid);
      threadsStart = Threads(pid);
      if (server) serverStart = CpuSeconds(server);
      idleRepaintsFrom = static_cast<double>(repaints);
    }
    if (idleStart >= 0 && now - idleStart >= idle) break;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, 5);
  }

  double stable = -1;
  double idleCpu = -1, serverCpu = -1, presents = -1, wakeups = -1;
  std::string perThread;
  long peakKiB = -1, threads = -1;
  if (!exited) {
    if (win && !seen.empty()) {
      Picture last = Grab(dpy, win, width, height);
      if (last.ok && last.hash == seen.back().hash) stable = seen.back().at;
    }
    if (idleStart >= 0) {
      double span = elapsed() - idleStart;
      idleCpu = 100.0 * (CpuSeconds(pid) - cpuStart) / span;
      // Each thread that lived through the idle: its share of a core and
      // its wake-ups a second, busiest first.
      std::vector<std::pair<double, std::string>> rows;
      unsigned long long switches = 0;
      for (const auto& [tid, now] : Threads(pid)) {
        auto was = threadsStart.find(tid);
        if (was == threadsStart.end()) continue;
        const double pct = 1e-7 * static_cast<double>(now.cpuNs - was->second.cpuNs) / span;
        const unsigned long long sw = now.switches - was->second.switches;
        switches += sw;
        std::string name = now.name;
        for (char& c : name)
          if (c == ' ' || c == ',' || c == ':' || c == '=') c = '_';
        char row[160];
        std::snprintf(row, sizeof row, "%s:%.3f:%.1f", name.c_str(), pct, static_cast<double>(sw) / span);
        rows.push_back({pct, row});
      }
      std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      for (const auto& r : rows) perThread += (perThread.empty() ? "" : ",") + r.second;
      wakeups = static_cast<double>(switches) / span;
      if (server) serverCpu = 100.0 * (CpuSeconds(server) - serverStart) / span;
      presents = (static_cast<double>(repaints) - idleRepaintsFrom) / span;
    }
    peakKiB = StatusValue(pid, "VmHWM");
    threads = StatusValue(pid, "Threads");
    kill(pid, SIGTERM);
    for (int w = 0; w < 300 && waitpid(pid, &status, WNOHANG) != pid; ++w) usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  if (damage) XDamageDestroy(dpy, damage);
  XCloseDisplay(dpy);
  std::printf("mapped=%.3f first_frame=%.3f stable=%.3f idle_cpu_pct=%.3f server_cpu_pct=%.3f presents_per_s=%.1f "
              "wakeups_per_s=%.1f peak_mib=%.1f threads=%ld exited_early=%d idle_threads=%s\n",
              mapped, firstFrame, stable, idleCpu, serverCpu, presents, wakeups, peakKiB / 1024.0, threads,
              exited ? 1 : 0, perThread.empty() ? "-" : perThread.c_str());
  return mapped < 0 || exited ? 1 : 0;
}
