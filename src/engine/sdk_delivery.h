#pragma once
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/game_time.h"
#include "platform/main_thread.h"

namespace hj {

// Posts an SDK answer to the main-thread queue so that it runs at a frame
// after the one it was raised in: an answer raised during a scene's start
// (before that frame's queue runs) still waits for the next frame.
inline void PostToLaterFrame(CallbackOwner owner, std::function<void()> fn, long long raisedIn) {
  MainThread::Post(owner, [owner, fn = std::move(fn), raisedIn]() mutable {
    if (Time::FrameNumber() <= raisedIn)
      PostToLaterFrame(std::move(owner), std::move(fn), raisedIn);
    else
      fn();
  });
}

inline void PostToLaterFrame(CallbackOwner owner, std::function<void()> fn) {
  const long long now = Time::FrameNumber();
  PostToLaterFrame(std::move(owner), std::move(fn), now);
}

// Wraps an SDK completion so that calling it hands the app's handler to the
// main-thread queue under its owner; a second call is dropped, so the app
// sees each completion once whatever the SDK does.
template <class... Args>
std::function<void(Args...)> DeliveredOnce(CallbackOwner owner, std::function<void(Args...)> handler) {
  auto called = std::make_shared<bool>(false);
  return [owner = std::move(owner), handler = std::move(handler), called](Args... args) {
    if (*called || !handler) return;
    *called = true;
    PostToLaterFrame(owner, [handler, values = std::make_tuple(std::decay_t<Args>(args)...)] {
      std::apply(handler, values);
    });
  };
}

// The same for an event that may be raised many times.
template <class... Args>
void Deliver(const CallbackOwner& owner, const std::function<void(Args...)>& handler, Args... args) {
  if (!handler) return;
  PostToLaterFrame(owner, [handler, values = std::make_tuple(std::decay_t<Args>(args)...)] {
    std::apply(handler, values);
  });
}

}  // namespace hj
