#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/gui.h"
#include "platform/resources.h"
#include "platform/scene_object.h"

namespace hj {

enum class FieldKind {
  Int, Float, Bool, String, Vector2, Vector3, Color,
  ObjectRef,     // an object of the same scene, by name
  ComponentRef,  // a component of the named type on an object of the same scene
  Sprite, Texture, AudioClip,  // a resource store path
  Template,      // a template of the same scene file, by name
  Skin,          // a GUI skin written in the scene file
  StringList,
};

const char* FieldKindName(FieldKind k);

using FieldValue = std::variant<std::monostate, int, float, bool, std::string, Vector2, Vector3, Color,
                                std::shared_ptr<SceneObject>, std::shared_ptr<Component>, SpritePtr,
                                TexturePtr, AudioClipPtr, Template, GuiThemePtr, std::vector<std::string>>;

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::string componentType;  // for ComponentRef: the registered type it must be
  bool settable = true;       // false: shown in the state dump only
  std::function<void(Component&, const FieldValue&)> set;
  std::function<FieldValue(const Component&)> get;
};

enum class ArgKind { None, Int, Bool, String };
const char* ArgKindName(ArgKind k);
using OpArg = std::variant<std::monostate, int, bool, std::string>;

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct ComponentType {
  std::string name;
  std::function<std::shared_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  const FieldInfo* FindField(const std::string& n) const;
  const OperationInfo* FindOperation(const std::string& n) const;
};

namespace detail {
template <class M> struct FieldTraits;
template <> struct FieldTraits<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldTraits<Vector2> { static constexpr FieldKind kind = FieldKind::Vector2; };
template <> struct FieldTraits<Vector3> { static constexpr FieldKind kind = FieldKind::Vector3; };
template <> struct FieldTraits<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldTraits<SpritePtr> { static constexpr FieldKind kind = FieldKind::Sprite; };
template <> struct FieldTraits<TexturePtr> { static constexpr FieldKind kind = FieldKind::Texture; };
template <> struct FieldTraits<AudioClipPtr> { static constexpr FieldKind kind = FieldKind::AudioClip; };
template <> struct FieldTraits<Template> { static constexpr FieldKind kind = FieldKind::Template; };
template <> struct FieldTraits<GuiThemePtr> { static constexpr FieldKind kind = FieldKind::Skin; };
template <> struct FieldTraits<std::vector<std::string>> { static constexpr FieldKind kind = FieldKind::StringList; };
template <> struct FieldTraits<Ref<SceneObject>> { static constexpr FieldKind kind = FieldKind::ObjectRef; };
template <class C> struct FieldTraits<Ref<C>> { static constexpr FieldKind kind = FieldKind::ComponentRef; };

template <class M> struct IsRef : std::false_type {};
template <class C> struct IsRef<Ref<C>> : std::true_type { using Target = C; };
}  // namespace detail

class ComponentRegistry;

// Describes one component class to the registry: its fields, by name and
// type, and the operations that buttons may call.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type, ComponentRegistry& registry) : type_(type), registry_(registry) {}

  // A public field, set from scene files and shown in the state dump.
  template <class M, class B>
  TypeBuilder& Field(const std::string& name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    AddField(name, member, true);
    return *this;
  }
  // Internal state shown in the state dump only.
  template <class M, class B>
  TypeBuilder& State(const std::string& name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    AddField(name, member, false);
    return *this;
  }
  // Internal state computed by a getter, shown in the state dump only.
  template <class G>
  TypeBuilder& StateGetter(const std::string& name, FieldKind kind, G getter) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.settable = false;
    f.get = [getter](const Component& c) -> FieldValue { return getter(static_cast<const T&>(c)); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& Operation(const std::string& name, void (T::*fn)()) {
    type_.operations.push_back({name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& Operation(const std::string& name, void (T::*fn)(int)) {
    type_.operations.push_back({name, ArgKind::Int, [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(std::get<int>(a));
                                }});
    return *this;
  }
  TypeBuilder& Operation(const std::string& name, void (T::*fn)(bool)) {
    type_.operations.push_back({name, ArgKind::Bool, [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(std::get<bool>(a));
                                }});
    return *this;
  }
  TypeBuilder& Operation(const std::string& name, void (T::*fn)(const std::string&)) {
    type_.operations.push_back({name, ArgKind::String, [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                                }});
    return *this;
  }
  TypeBuilder& Operation(const std::string& name, void (T::*fn)(std::string)) {
    type_.operations.push_back({name, ArgKind::String, [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                                }});
    return *this;
  }

 private:
  template <class M, class B>
  void AddField(const std::string& name, M B::*member, bool settable);

  ComponentType& type_;
  ComponentRegistry& registry_;
};

// Knows every component class by its class name.
class ComponentRegistry {
 public:
  template <class T>
  TypeBuilder<T> Register(const std::string& name) {
    auto& t = types_[name];
    t = ComponentType{};
    t.name = name;
    t.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    typeNames_[typeid(T).name()] = name;
    return TypeBuilder<T>(t, *this);
  }
  const ComponentType* Find(const std::string& name) const;
  // The registered name of a component's class; empty when unregistered.
  std::string NameOf(const Component& c) const;
  template <class T>
  std::string NameOfType() const {
    auto it = typeNames_.find(typeid(T).name());
    return it == typeNames_.end() ? std::string() : it->second;
  }
  const std::map<std::string, ComponentType>& types() const { return types_; }

  // The registry the running engine uses.
  static ComponentRegistry& Instance();

 private:
  std::map<std::string, ComponentType> types_;
  std::map<std::string, std::string> typeNames_;
};

template <class T>
template <class M, class B>
void TypeBuilder<T>::AddField(const std::string& name, M B::*member, bool settable) {
  FieldInfo f;
  f.name = name;
  f.kind = detail::FieldTraits<M>::kind;
  f.settable = settable;
  if constexpr (detail::IsRef<M>::value) {
    using Target = typename detail::IsRef<M>::Target;
    if constexpr (std::is_same_v<Target, SceneObject>) {
      f.set = [member](Component& c, const FieldValue& v) {
        static_cast<T&>(c).*member = Ref<SceneObject>(std::get<std::shared_ptr<SceneObject>>(v));
      };
      f.get = [member](const Component& c) -> FieldValue {
        return (static_cast<const T&>(c).*member).lock();
      };
    } else {
      f.componentType = registry_.template NameOfType<Target>();
      f.set = [member](Component& c, const FieldValue& v) {
        static_cast<T&>(c).*member =
            Ref<Target>(std::dynamic_pointer_cast<Target>(std::get<std::shared_ptr<Component>>(v)));
      };
      f.get = [member](const Component& c) -> FieldValue {
        return std::static_pointer_cast<Component>((static_cast<const T&>(c).*member).lock());
      };
    }
  } else {
    f.set = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = std::get<M>(v); };
    f.get = [member](const Component& c) -> FieldValue { return static_cast<const T&>(c).*member; };
  }
  type_.fields.push_back(std::move(f));
}

}  // namespace hj
