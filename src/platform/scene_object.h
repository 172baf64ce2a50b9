#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine.h"
#include "platform/types.h"

namespace hj {

class SceneObject;
class World;
struct ObjectTemplate;
template <class T>
class Describer;

// A scene object's description that can be copied into the running scene.
using Template = std::shared_ptr<const ObjectTemplate>;

// A weak reference to an object or a component: empty once its target has
// been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const std::shared_ptr<T>& p) : ptr_(p) {}  // NOLINT: references are made from owners
  // Only towards a base: a reference never claims more than its target is.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const std::shared_ptr<U>& p) : ptr_(p) {}  // NOLINT
  T* get() const { return alive() ? ptr_.lock().get() : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  std::shared_ptr<T> lock() const { return alive() ? ptr_.lock() : nullptr; }
  void reset() { ptr_.reset(); }

 private:
  bool alive() const;
  std::weak_ptr<T> ptr_;
};

// The base of every component. The engine calls the hooks; each is opt-in.
class Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component();

  // The object this component sits on; null once that object is destroyed.
  SceneObject* owner() const { return owner_; }
  template <class T>
  T* Get() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Whether the engine treats the component as live: enabled, on an object
  // active in its hierarchy, not destroyed.
  bool isLive() const;

  // The registered class name ("AudioSource", "GameController").
  const std::string& typeName() const { return typeName_; }

  // Hooks. OnCreate: on creation. Start: before the first frame.
  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStart() {}
  virtual void EachFrame() {}
  virtual void EachFixedStep() {}
  virtual void OnGuiPass() {}
  // A press whose ray hits this object's collider first.
  virtual void OnTouched() {}
  virtual void OnDestroyed() {}

  // Runs the routine up to its first wait at once; the engine resumes it
  // after. Routines end with their owner.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool liveNotified_ = false;  // OnEnabled has run without a matching OnDisabled
  bool destroyed_ = false;
  bool hasRoutines_ = false;
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  SceneObject(std::string name = "Object");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool HasTag(std::string_view t) const { return tag_ == t; }

  bool activeFlag() const { return active_; }
  bool activeInTree() const;
  void SetActive(bool on);
  bool destroyed() const { return destroyed_; }

  SceneObject* parent() const { return parent_; }
  // Keeps the world position.
  void SetParent(SceneObject* p);
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* root();

  // Placement. Positions compose with the parent's position and scale.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 worldScale() const;
  // Euler angles in degrees; drawing uses z.
  Vector3 rotation() const { return rotation_; }
  void SetRotation(Vector3 r) { rotation_ = r; }
  // Moves along the object's own axes (turned by its z rotation).
  void Translate(Vector3 delta);

  template <class T>
  T* Get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetShared() const {
    for (const auto& c : components_)
      if (auto t = std::dynamic_pointer_cast<T>(c); t && !c->destroyed_) return t;
    return nullptr;
  }
  // Adds a component made by the caller; the engine runs its creation hooks
  // as for a component loaded from a scene file.
  template <class T>
  T* Add(std::shared_ptr<T> c, std::string typeName = {}) {
    T* raw = c.get();
    Attach(std::move(c), std::move(typeName));
    return raw;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Scene-wide look-ups over the running objects.
  static SceneObject* Find(std::string_view name);
  static SceneObject* FindByTag(std::string_view tag);
  static std::vector<SceneObject*> ActiveObjects();
  // Copies a template into the running scene at a world position and rotation.
  static SceneObject* Spawn(const Template& t, Vector3 position, Vector3 rotation = {});
  // A template of the running scene's file, else of the shared file, by
  // name; empty when neither has one.
  static Template FindTemplate(std::string_view name);
  // Destroys at the end of this frame, or after a delay of game time.
  static void Destroy(SceneObject* obj, float delay = 0.0f);
  // Keeps the object's whole hierarchy (from its root) across scene loads.
  static void SurviveSceneLoads(SceneObject* obj);

  std::shared_ptr<SceneObject> shared() { return shared_from_this(); }

 private:
  friend class World;
  friend class Component;
  void Attach(std::shared_ptr<Component> c, std::string typeName);

  std::string name_;
  std::string tag_;
  bool active_ = true;
  bool destroyed_ = false;
  bool destroyRequested_ = false;  // destroyed at the end of this frame
  bool survivesLoads_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vector3 localPosition_{};
  Vector3 localScale_{1, 1, 1};
  Vector3 rotation_{};
  std::vector<std::shared_ptr<Component>> components_;
  World* world_ = nullptr;
};

template <class T>
T* Component::Get() const {
  return owner_ ? owner_->Get<T>() : nullptr;
}

template <class T>
bool Ref<T>::alive() const {
  auto p = ptr_.lock();
  if (!p) return false;
  if constexpr (std::is_base_of_v<SceneObject, T>)
    return !p->destroyed();
  else
    return p->owner() != nullptr;
}

}  // namespace hj
