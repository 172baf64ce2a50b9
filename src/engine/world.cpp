#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/button_binding.h"
#include "platform/audio_source.h"
#include "platform/ui.h"

namespace hj {

namespace {
World* gCurrent = nullptr;
}  // namespace

struct World::RoutineEntry {
  unsigned long long id;
  std::weak_ptr<Component> owner;
  Component* ownerRaw;
  Routine::Handle handle;
  double resumeAt = 0;
  long long lastFrame = -1;
  bool dead = false;
  bool running = false;
};

World* World::Current() { return gCurrent; }

World::World(Device& device, std::filesystem::path resourceRoot, ComponentRegistry& registry)
    : device_(device), store_(std::move(resourceRoot), &device.Decoder()), registry_(registry) {
  gCurrent = this;
}

World::~World() {
  // Tear the scene down with every hook, so owners release what they hold.
  loading_ = true;
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroyed_) roots.push_back(o.get());
  for (auto* r : roots) DestroyNow(*r);
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  objects_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

void World::SetBuildList(std::vector<SceneFile> scenes) { buildList_ = std::move(scenes); }

int World::FindScene(const std::string& name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

void World::RequestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    WriteDebug("scene build index " + std::to_string(buildIndex) + " is not in the build list; ignored");
    return;
  }
  pendingLoad_ = buildIndex;
}

void World::RequestLoad(const std::string& name) {
  int i = FindScene(name);
  if (i < 0) {
    WriteDebug("no scene named \"" + name + "\" in the build list; ignored");
    return;
  }
  pendingLoad_ = i;
}

// Objects ------------------------------------------------------------------

void World::Register(std::shared_ptr<SceneObject> obj) {
  obj->world_ = this;
  objects_.push_back(std::move(obj));
}

SceneObject* World::CreateObject(const std::string& name) {
  auto obj = std::make_shared<SceneObject>(name);
  SceneObject* raw = obj.get();
  Register(std::move(obj));
  return raw;
}

SceneObject* World::FindObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->name_ == name && o->activeInTree()) return o.get();
  return nullptr;
}

SceneObject* World::FindByTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->tag_ == tag && o->activeInTree()) return o.get();
  return nullptr;
}

void World::EnableComponent(Component& c) {
  if (c.liveNotified_ || c.destroyed_) return;
  c.liveNotified_ = true;
  c.OnEnabled();
}

void World::DisableComponent(Component& c) {
  if (!c.liveNotified_) return;
  c.liveNotified_ = false;
  c.OnDisabled();
}

// Runs creation and enabling hooks for the components of an object that is
// active in its hierarchy, and for its active children.
void World::Awaken(SceneObject& obj) {
  if (obj.destroyed_ || !obj.activeInTree()) return;
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    auto c = obj.components_[i];
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->OnCreate();
      if (!c->started_) pendingStart_.push_back(c);
    }
    if (c->enabled_ && obj.activeInTree() && !c->destroyed_) EnableComponent(*c);
  }
  auto kids = obj.children_;
  for (auto* k : kids) Awaken(*k);
}

void World::ComponentAdded(SceneObject& obj, Component& c) {
  if (loading_) return;  // the scene loader runs the hooks itself, in file order
  if (obj.activeInTree()) Awaken(obj);
}

void World::ObjectActivationChanged(SceneObject& obj, bool active) {
  if (active) {
    Awaken(obj);
    return;
  }
  std::vector<SceneObject*> stack{&obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) {
      DisableComponent(*c);
      StopAllRoutines(*c);
    }
    for (auto* k : o->children_) stack.push_back(k);
  }
}

void World::ComponentEnabledChanged(Component& c, bool enabled) {
  if (!c.owner_ || !c.owner_->activeInTree()) return;
  if (enabled) {
    Awaken(*c.owner_);
  } else {
    DisableComponent(c);
  }
}

void World::Destroy(SceneObject* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  if (delay > 0) {
    delayed_.push_back({obj->weak_from_this(), time_ + delay});
    return;
  }
  destroyQueue_.push_back(obj);
}

void World::MarkSurvivor(SceneObject* obj) {
  if (obj) obj->root()->survivesLoads_ = true;
}

void World::DestroyNow(SceneObject& obj) {
  if (obj.destroyed_) return;
  auto keep = obj.shared_from_this();
  auto kids = obj.children_;
  for (auto* k : kids) DestroyNow(*k);
  for (auto& c : obj.components_) {
    DisableComponent(*c);
    StopAllRoutines(*c);
  }
  for (auto& c : obj.components_) {
    if (c->awoken_ && !c->destroyed_) c->OnDestroyed();
    c->destroyed_ = true;
    c->owner_ = nullptr;
  }
  obj.destroyed_ = true;
  if (obj.parent_) {
    auto& sib = obj.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
    obj.parent_ = nullptr;
  }
  obj.children_.clear();
}

// Routines -----------------------------------------------------------------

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
  if (p.wait == Routine::promise_type::Wait::Seconds) r.resumeAt = time_ + p.seconds;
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
    if (p.wait == Routine::promise_type::Wait::Seconds && time_ + 1e-6 < r->resumeAt) continue;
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

// Scene notifications --------------------------------------------------------

Scenes::SubscriptionId World::Subscribe(Scenes::SceneLoadedHandler h) {
  auto id = nextSubscription_++;
  subscriptions_.push_back({id, std::move(h)});
  return id;
}

void World::Unsubscribe(Scenes::SubscriptionId id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

// Loading --------------------------------------------------------------------

namespace {
struct Pending {
  SceneObject* obj;
  const ObjectDesc* desc;
};

void BuildObjects(World& w, const ObjectDesc& d, SceneObject* parent, std::vector<Pending>& out,
                  const ComponentRegistry& reg) {
  SceneObject* obj = w.CreateObject(d.name);
  obj->SetTag(d.tag);
  if (parent) obj->SetParent(parent);
  obj->SetLocalPosition(d.position);
  obj->SetLocalScale(d.scale);
  obj->SetRotation(d.rotation);
  // Activation is applied after every object exists, so hooks see a
  // complete scene.
  for (const auto& cd : d.components) {
    auto c = cd.type->create();
    obj->Add(c, cd.type->name);
  }
  out.push_back({obj, &d});
  for (const auto& ch : d.children) BuildObjects(w, ch, obj, out, reg);
}

SceneObject* FindIn(const std::vector<Pending>& objs, const std::string& name) {
  for (const auto& p : objs)
    if (p.obj->name() == name) return p.obj;
  return nullptr;
}

void ApplyFields(World& w, const std::vector<Pending>& local, const std::vector<Pending>& scene) {
  auto find = [&](const std::string& n) -> SceneObject* {
    if (auto* o = FindIn(local, n)) return o;
    if (auto* o = FindIn(scene, n)) return o;
    return w.FindObject(n);
  };
  for (const auto& p : local) {
    for (std::size_t ci = 0; ci < p.desc->components.size(); ++ci) {
      const auto& cd = p.desc->components[ci];
      Component& c = *p.obj->components()[ci];
      for (const auto& [f, v] : cd.fields) {
        if (f->kind == FieldKind::ObjectRef) {
          SceneObject* t = v.is_string() ? find(v.get<std::string>()) : nullptr;
          f->set(c, t ? t->shared() : std::shared_ptr<SceneObject>());
        } else if (f->kind == FieldKind::ComponentRef) {
          SceneObject* t = v.is_string() ? find(v.get<std::string>()) : nullptr;
          std::shared_ptr<Component> target;
          const ComponentType* want = w.registry().Find(f->componentType);
          if (t)
            for (const auto& tc : t->components())
              if (!want || want->isInstance(*tc)) {
                target = tc;
                break;
              }
          f->set(c, target);
        } else if (f->kind == FieldKind::Template) {
          f->set(c, Template{});
        } else {
          f->set(c, ConvertValue(*f, v));
        }
      }
      if (!cd.onPress.empty())
        if (auto* b = dynamic_cast<Button*>(&c)) {
          auto binding = std::make_shared<ButtonBinding>();
          for (const auto& bd : cd.onPress) {
            SceneObject* t = find(bd.target);
            if (!t) continue;
            const ComponentType* type = w.registry().Find(bd.component);
            for (const auto& tc : t->components())
              if (type && type->isInstance(*tc)) {
                binding->calls.push_back({tc, type->FindOperation(bd.operation), bd.argument});
                break;
              }
          }
          ButtonBinding::Set(*b, binding);
        }
    }
  }
}

void ApplyTemplates(const SceneFile* scene, const std::vector<Pending>& local) {
  if (!scene) return;
  for (const auto& p : local)
    for (std::size_t ci = 0; ci < p.desc->components.size(); ++ci)
      for (const auto& [f, v] : p.desc->components[ci].fields)
        if (f->kind == FieldKind::Template && v.is_string()) {
          auto it = scene->templates.find(v.get<std::string>());
          f->set(*p.obj->components()[ci], it == scene->templates.end() ? Template{} : it->second);
        }
}

}  // namespace

void World::DoLoad(int buildIndex) {
  loading_ = true;
  // Everything but survivors goes, with its hooks.
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroyed_ && !o->survivesLoads_) roots.push_back(o.get());
  for (auto* r : roots) DestroyNow(*r);
  std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return o->destroyed_; });
  destroyQueue_.clear();
  delayed_.clear();
  guiActiveButton_ = -1;
  pressedButton_.reset();

  const SceneFile& scene = buildList_[buildIndex];
  activeScene_ = {scene.name, buildIndex};
  std::vector<Pending> created;
  for (const auto& d : scene.objects) BuildObjects(*this, d, nullptr, created, registry_);
  for (const auto& p : created)
    if (!p.desc->active) p.obj->active_ = false;
  ApplyFields(*this, created, created);
  ApplyTemplates(&scene, created);
  loading_ = false;
  for (const auto& p : created)
    if (!p.obj->parent() && !p.obj->destroyed()) Awaken(*p.obj);
  auto subs = subscriptions_;
  for (const auto& s : subs) {
    bool still = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                             [&](const Subscription& x) { return x.id == s.id; });
    if (still) s.handler(activeScene_);
  }
}

void World::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return;
  DoLoad(buildIndex);
}

SceneObject* World::Spawn(const ObjectTemplate& t, Vector3 position, Vector3 rotation) {
  std::vector<Pending> created;
  bool wasLoading = loading_;
  loading_ = true;
  BuildObjects(*this, t.root, nullptr, created, registry_);
  for (const auto& p : created)
    if (!p.desc->active) p.obj->active_ = false;
  ApplyFields(*this, created, {});
  const SceneFile* owner = nullptr;
  for (const auto& s : buildList_)
    if (s.file == t.file) owner = &s;
  ApplyTemplates(owner, created);
  loading_ = wasLoading;
  SceneObject* root = created.front().obj;
  root->SetPosition(position);
  root->SetRotation(rotation);
  if (!loading_) Awaken(*root);
  return root;
}

// Frame ----------------------------------------------------------------------

template <class F>
void World::ForEachLiveComponent(F&& f) {
  // A snapshot: objects made during the pass wait for the next frame.
  std::size_t n = objects_.size();
  for (std::size_t i = 0; i < n && i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (o->destroyed_ || !o->activeInTree()) continue;
    std::size_t m = o->components_.size();
    for (std::size_t j = 0; j < m && j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      if (c->destroyed_ || !c->enabled_ || !c->started_ || !c->liveNotified_) continue;
      f(*c);
      if (o->destroyed_ || !o->activeInTree()) break;
    }
  }
}

void World::RunStarts() {
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& w : batch) {
      auto c = w.lock();
      if (!c || c->destroyed_ || c->started_ || !c->owner_) continue;
      if (!c->enabled_ || !c->owner_->activeInTree()) {
        pendingStart_.push_back(c);  // starts once it becomes live
        continue;
      }
      c->started_ = true;
      c->OnStart();
    }
    // Components that stay waiting are kept for a later frame.
    bool anyReady = false;
    for (auto& w : pendingStart_) {
      auto c = w.lock();
      if (c && !c->started_ && c->owner_ && c->enabled_ && c->owner_->activeInTree()) anyReady = true;
    }
    if (!anyReady) break;
  }
  std::erase_if(pendingStart_, [](const std::weak_ptr<Component>& w) {
    auto c = w.lock();
    return !c || c->started_ || c->destroyed_;
  });
}

bool World::KeyDown(Key k) const {
  return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end();
}
bool World::KeyUp(Key k) const { return std::find(keysUp_.begin(), keysUp_.end(), k) != keysUp_.end(); }
bool World::KeyHeld(Key k) const {
  return std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end();
}

void World::ProcessInput() {
  frameEvents_.clear();
  device_.PollEvents(frameEvents_);
  frameEvents_.insert(frameEvents_.end(), queuedInput_.begin(), queuedInput_.end());
  queuedInput_.clear();
  keysDown_.clear();
  keysUp_.clear();
  pointerDown_ = pointerUp_ = false;
  guiPressThisFrame_ = guiReleaseThisFrame_ = false;
  for (const auto& e : frameEvents_) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: {
        auto k = static_cast<Key>(e.key);
        if (!KeyHeld(k)) {
          keysHeld_.push_back(k);
          keysDown_.push_back(k);
        }
        break;
      }
      case InputEvent::Kind::KeyUp: {
        auto k = static_cast<Key>(e.key);
        if (KeyHeld(k)) {
          std::erase(keysHeld_, k);
          keysUp_.push_back(k);
        }
        break;
      }
      case InputEvent::Kind::PointerDown:
        pointer_ = {e.x, e.y};
        pointerHeld_ = true;
        pointerDown_ = true;
        guiPressThisFrame_ = true;
        guiPressPoint_ = pointer_;
        DispatchPress(e.x, e.y);
        break;
      case InputEvent::Kind::PointerUp:
        pointer_ = {e.x, e.y};
        if (!pointerHeld_) break;
        pointerHeld_ = false;
        pointerUp_ = true;
        guiReleaseThisFrame_ = true;
        guiReleasePoint_ = pointer_;
        DispatchRelease(e.x, e.y);
        break;
      case InputEvent::Kind::PointerMove:
        pointer_ = {e.x, e.y};
        break;
      case InputEvent::Kind::Quit:
        quitRequested_ = true;
        break;
    }
  }
}

void World::Frame() {
  inFrame_ = true;
  double dt = device_.BeginFrame();
  unscaledDelta_ = dt;
  unscaledTime_ += dt;
  deltaTime_ = dt * timeScale_;
  time_ += deltaTime_;

  RunStarts();
  ProcessInput();

  fixedAccumulator_ += deltaTime_;
  // Guard against a spiral after a long stall: at most 10 steps a frame.
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= kFixedStep && steps < 10) {
    fixedAccumulator_ -= kFixedStep;
    ++steps;
    RunStarts();
    ForEachLiveComponent([](Component& c) { c.EachFixedStep(); });
  }
  if (steps == 10) fixedAccumulator_ = 0;

  RunStarts();
  ForEachLiveComponent([](Component& c) { c.EachFrame(); });
  ResumeRoutines();

  // GUI pass.
  guiGroups_.clear();
  guiButtons_.clear();
  guiCommands_.clear();
  guiButtonCounter_ = 0;
  if (guiPressThisFrame_) guiActiveButton_ = -1;
  guiSkin.reset();
  ForEachLiveComponent([](Component& c) { c.OnGuiPass(); });
  guiGroups_.clear();
  if (guiReleaseThisFrame_) guiActiveButton_ = -1;
  lastGuiButtons_ = guiButtons_;

  drawList_.commands.clear();
  BuildDrawList(drawList_);
  drawList_.commands.insert(drawList_.commands.end(), guiCommands_.begin(), guiCommands_.end());
  device_.Render(drawList_);

  FinishFrame();
  ++frameCount_;
  inFrame_ = false;
}

void World::FinishFrame() {
  for (auto& d : delayed_)
    if (time_ + 1e-6 >= d.at)
      if (auto o = d.obj.lock()) destroyQueue_.push_back(o.get());
  std::erase_if(delayed_, [&](const DelayedDestroy& d) { return time_ + 1e-6 >= d.at || d.obj.expired(); });
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto* o : queue) DestroyNow(*o);
  if (!queue.empty())
    std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return o->destroyed_; });
  if (pendingLoad_) {
    int i = *pendingLoad_;
    pendingLoad_.reset();
    DoLoad(i);
  }
}

// Touches and buttons ----------------------------------------------------------

void World::WriteLog(bool error, std::string line) { log_.push_back({error, std::move(line)}); }

void World::WriteDebug(std::string line) {
  if (debugLog_) log_.push_back({false, "[debug] " + std::move(line)});
}

void World::OpenAddress(const std::string& url) {
  auto scheme = url.substr(0, url.find(':'));
  std::string lower;
  for (char ch : scheme) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  bool web = (lower == "http" || lower == "https") && url.size() > lower.size() + 3 &&
             url.compare(lower.size(), 3, "://") == 0 &&
             url.find_first_of(" \t\r\n\"'`") == std::string::npos;
  if (!web) {
    WriteDebug("not a web address, not opened: " + url);
    return;
  }
  openedAddresses_.push_back(url);
  device_.OpenAddress(url);
}

// SceneObject -----------------------------------------------------------------

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::activeInTree() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return !destroyed_;
}

void SceneObject::SetActive(bool on) {
  if (active_ == on || destroyed_) return;
  bool wasLive = activeInTree();
  active_ = on;
  if (world_ && wasLive != activeInTree()) world_->ObjectActivationChanged(*this, on);
}

void SceneObject::SetParent(SceneObject* p) {
  if (p == parent_ || p == this) return;
  for (SceneObject* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  Vector3 world = position();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  SetPosition(world);
}

SceneObject* SceneObject::root() {
  SceneObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Vector3 SceneObject::worldScale() const {
  Vector3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_)
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vector3 SceneObject::position() const {
  if (!parent_) return localPosition_;
  Vector3 pp = parent_->position();
  Vector3 ps = parent_->worldScale();
  return {pp.x + localPosition_.x * ps.x, pp.y + localPosition_.y * ps.y, pp.z + localPosition_.z * ps.z};
}

void SceneObject::SetPosition(Vector3 w) {
  if (!parent_) {
    localPosition_ = w;
    return;
  }
  Vector3 pp = parent_->position();
  Vector3 ps = parent_->worldScale();
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  localPosition_ = {div(w.x - pp.x, ps.x), div(w.y - pp.y, ps.y), div(w.z - pp.z, ps.z)};
}

void SceneObject::Translate(Vector3 d) {
  float rad = rotation_.z * 3.14159265358979f / 180.0f;
  float c = std::cos(rad), s = std::sin(rad);
  localPosition_.x += d.x * c - d.y * s;
  localPosition_.y += d.x * s + d.y * c;
  localPosition_.z += d.z;
}

void SceneObject::Attach(std::shared_ptr<Component> c, std::string typeName) {
  c->owner_ = this;
  if (typeName.empty() && world_) typeName = world_->registry().NameOf(*c);
  c->typeName_ = std::move(typeName);
  components_.push_back(c);
  if (world_) world_->ComponentAdded(*this, *c);
}

SceneObject* SceneObject::Find(std::string_view name) {
  return gCurrent ? gCurrent->FindObject(name) : nullptr;
}
SceneObject* SceneObject::FindByTag(std::string_view tag) {
  return gCurrent ? gCurrent->FindByTag(tag) : nullptr;
}
std::vector<SceneObject*> SceneObject::ActiveObjects() {
  std::vector<SceneObject*> out;
  if (!gCurrent) return out;
  for (const auto& o : gCurrent->objects())
    if (o->activeInTree()) out.push_back(o.get());
  return out;
}
SceneObject* SceneObject::Spawn(const Template& t, Vector3 position, Vector3 rotation) {
  return gCurrent && t ? gCurrent->Spawn(*t, position, rotation) : nullptr;
}
void SceneObject::Destroy(SceneObject* obj, float delay) {
  if (gCurrent) gCurrent->Destroy(obj, delay);
}
void SceneObject::SurviveSceneLoads(SceneObject* obj) {
  if (gCurrent) gCurrent->MarkSurvivor(obj);
}

// Component ------------------------------------------------------------------

Component::~Component() = default;

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ && owner_->world_) owner_->world_->ComponentEnabledChanged(*this, on);
}

bool Component::isLive() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInTree();
}

RoutineId Component::StartRoutine(Routine routine) {
  return gCurrent ? gCurrent->StartRoutine(*this, std::move(routine)) : RoutineId{};
}
void Component::StopRoutine(RoutineId id) {
  if (gCurrent) gCurrent->StopRoutine(*this, id);
}
void Component::StopAllRoutines() {
  if (gCurrent) gCurrent->StopAllRoutines(*this);
}

}  // namespace hj
