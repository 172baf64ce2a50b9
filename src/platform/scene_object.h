#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine.h"
#include "platform/types.h"

namespace hj {

class GameObject;
class World;
struct ObjectTemplate;

// A scene object's description that can be copied into the running scene.
using Template = std::shared_ptr<const ObjectTemplate>;

// A weak reference to an object or a component: empty once its target has
// been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const std::shared_ptr<T>& p) : ptr_(p) {}  // NOLINT: references are made from owners
  template <class U>
  Ref(const std::shared_ptr<U>& p) : ptr_(std::static_pointer_cast<T>(p)) {}  // NOLINT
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
  GameObject* gameObject() const { return owner_; }
  template <class T>
  T* GetComponent() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Whether the engine treats the component as live: enabled, on an object
  // active in its hierarchy, not destroyed.
  bool isActiveAndEnabled() const;

  // The registered class name ("AudioSource", "GameController").
  const std::string& typeName() const { return typeName_; }

  // Hooks. Awake: on creation. Start: before the first frame.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnGUI() {}
  // A press whose ray hits this object's collider first.
  virtual void OnMouseDown() {}
  virtual void OnDestroy() {}

  // Runs the routine up to its first wait at once; the engine resumes it
  // after. Routines end with their owner.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool liveNotified_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyed_ = false;
  bool hasRoutines_ = false;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool destroyed() const { return destroyed_; }

  GameObject* parent() const { return parent_; }
  // Keeps the world position.
  void SetParent(GameObject* p);
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* root();

  // Placement. Positions compose with the parent's position and scale.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 lossyScale() const;
  // Euler angles in degrees; drawing uses z.
  Vector3 rotation() const { return rotation_; }
  void SetRotation(Vector3 r) { rotation_ = r; }
  // Moves along the object's own axes (turned by its z rotation).
  void Translate(Vector3 delta);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetComponentShared() const {
    for (const auto& c : components_)
      if (auto t = std::dynamic_pointer_cast<T>(c); t && !c->destroyed_) return t;
    return nullptr;
  }
  // Adds a component made by the caller; the engine runs its creation hooks
  // as for a component loaded from a scene file.
  template <class T>
  T* AddComponent(std::shared_ptr<T> c, std::string typeName = {}) {
    T* raw = c.get();
    Attach(std::move(c), std::move(typeName));
    return raw;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Scene-wide look-ups over the running objects.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> ActiveObjects();
  // Copies a template into the running scene at a world position and rotation.
  static GameObject* Instantiate(const Template& t, Vector3 position, Vector3 rotation = {});
  // Destroys at the end of this frame, or after a delay of game time.
  static void Destroy(GameObject* obj, float delay = 0.0f);
  // Keeps the object's whole hierarchy (from its root) across scene loads.
  static void DontDestroyOnLoad(GameObject* obj);

  std::shared_ptr<GameObject> shared() { return shared_from_this(); }

 private:
  friend class World;
  friend class Component;
  void Attach(std::shared_ptr<Component> c, std::string typeName);

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool destroyed_ = false;
  bool survivesLoads_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vector3 localPosition_{};
  Vector3 localScale_{1, 1, 1};
  Vector3 rotation_{};
  std::vector<std::shared_ptr<Component>> components_;
  World* world_ = nullptr;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

template <class T>
bool Ref<T>::alive() const {
  auto p = ptr_.lock();
  if (!p) return false;
  if constexpr (std::is_base_of_v<GameObject, T>)
    return !p->destroyed();
  else
    return p->gameObject() != nullptr;
}

}  // namespace hj
