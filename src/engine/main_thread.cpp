#include "platform/main_thread.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/application.h"
#include "platform/process_state.h"
#include "platform/scene_object.h"

namespace hj {

CallbackOwner CallbackOwner::RunLong() {
  CallbackOwner o;
  o.runLong_ = true;
  return o;
}

CallbackOwner CallbackOwner::Of(const Component& c) {
  CallbackOwner o;
  o.component_ = c.weak_from_this();
  return o;
}

bool CallbackOwner::alive() const {
  if (runLong_) return true;
  auto c = component_.lock();
  return c && c->owner() != nullptr;
}

namespace MainThread {
namespace {
struct Item {
  CallbackOwner owner;
  std::function<void()> callback;
  double due = -std::numeric_limits<double>::infinity();
};
struct Queue {
  std::mutex mutex;
  std::vector<Item> items;
};
Queue& Q() {
  static Queue q;
  return q;
}
[[maybe_unused]] const bool kRegistered = ProcessState::AddReset("main-thread callbacks", [] {
  std::lock_guard lock(Q().mutex);
  Q().items.clear();
});
}  // namespace

void Post(CallbackOwner owner, std::function<void()> callback) {
  PostAt(std::move(owner), -std::numeric_limits<double>::infinity(), std::move(callback));
}

void PostAt(CallbackOwner owner, double wallSeconds, std::function<void()> callback) {
  if (!callback) return;
  std::lock_guard lock(Q().mutex);
  Q().items.push_back({std::move(owner), std::move(callback), wallSeconds});
}

double EarliestDue() {
  std::lock_guard lock(Q().mutex);
  double due = std::numeric_limits<double>::infinity();
  for (const Item& i : Q().items) due = std::min(due, i.due);
  return due;
}

void Drain() {
  std::vector<Item> batch;
  {
    std::lock_guard lock(Q().mutex);
    batch.swap(Q().items);
  }
  for (auto& [owner, fn, due] : batch) {
    if (!owner.alive()) continue;
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("callback failed: ") + e.what());
    } catch (...) {
      Log::Error("callback failed");
    }
  }
}

std::size_t Pending() {
  std::lock_guard lock(Q().mutex);
  return Q().items.size();
}
}  // namespace MainThread

}  // namespace hj
