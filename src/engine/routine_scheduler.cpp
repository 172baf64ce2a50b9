// Routines: started by a component, resumed once a frame after their wait,
// ended with their owner.
#include "engine/routine_entry.h"
#include "engine/world.h"

namespace hj {

// -----------------------------------------------------------------

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  if (!routine || owner.destroyed_ || !owner.owner_) return {};
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->owner = owner.weak_from_this();
  e->ownerRaw = &owner;
  e->handle = routine.Release();
  // Not resumed again in the frame that started it; started between frames,
  // it resumes in the next one.
  e->lastFrame = inFrame_ ? frameCount_ : frameCount_ - 1;
  owner.hasRoutines_ = true;
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  RoutineId id{raw->id};
  // The first step runs now, up to the first wait.
  raw->running = true;
  raw->handle.resume();
  raw->running = false;
  AfterStep(*raw, owner);
  return id;
}

void World::AfterStep(RoutineEntry& r, const Component& owner) {
  auto& p = r.handle.promise();
  if (p.error) {
    // A failing routine ends; the rest of the frame goes on.
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
      WriteLog(true, std::string("routine of ") + owner.typeName() + " failed: " + ex.what());
    } catch (...) {
      WriteLog(true, "routine of " + owner.typeName() + " failed");
    }
    p.error = nullptr;
    r.dead = true;
  }
  if (r.handle.done()) r.dead = true;
  if (p.wait == Routine::promise_type::Wait::Seconds) r.resumeAt = gameSeconds_ + p.seconds;
}

void World::StopRoutine(Component& owner, RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id.value && r->ownerRaw == &owner) r->dead = true;
}

void World::StopAllRoutines(Component& owner) {
  if (!owner.hasRoutines_) return;
  for (auto& r : routines_)
    if (r->ownerRaw == &owner) r->dead = true;
}

void World::ResumeRoutines() {
  // New routines started during this pass land at the end and are not resumed
  // again in this frame (their first step already ran).
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry* r = routines_[i].get();
    if (r->dead || r->lastFrame >= frameCount_) continue;
    auto owner = r->owner.lock();
    if (!owner || owner->destroyed_ || !owner->owner_) {
      r->dead = true;
      continue;
    }
    auto& p = r->handle.promise();
    if (p.wait == Routine::promise_type::Wait::Seconds && gameSeconds_ + 1e-6 < r->resumeAt) continue;
    r->lastFrame = frameCount_;
    p.wait = Routine::promise_type::Wait::None;
    r->running = true;
    r->handle.resume();
    r->running = false;
    AfterStep(*r, *owner);
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
    if (!r->dead || r->running) return false;
    r->handle.destroy();
    return true;
  });
}

void World::ClearRoutines() {
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
}

}  // namespace hj
