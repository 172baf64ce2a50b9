#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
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
                                TexturePtr, AudioClipPtr, Template, GuiSkinPtr, std::vector<std::string>>;

struct ComponentType;

struct FieldInfo {
  std::string name;
  FieldKind kind;
  // For ComponentRef: the class the target must be (or derive from).
  std::type_index target = typeid(void);
  std::function<bool(const ComponentType&)> acceptsType;
  std::function<bool(const Component&)> accepts;
  bool settable = true;       // false: shown in the state dump only
  std::function<void(Component&, const FieldValue&)> set;
  std::function<FieldValue(const Component&)> get;
};

enum class ArgKind { None, Int, Float, Bool, String };
const char* ArgKindName(ArgKind k);
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct ComponentType {
  std::string name;
  std::type_index cls = typeid(void);
  std::function<std::shared_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  // Whether a component of class `other` is one of this type (the same class
  // or derived from it), decided without making an instance.
  std::function<bool(const ComponentType& other)> accepts;
  // Throws a null pointer of the class; lets `accepts` ask the language's own
  // conversion rules about two classes.
  std::function<void()> throwNull;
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
template <> struct FieldTraits<GuiSkinPtr> { static constexpr FieldKind kind = FieldKind::Skin; };
template <> struct FieldTraits<std::vector<std::string>> { static constexpr FieldKind kind = FieldKind::StringList; };
template <> struct FieldTraits<Ref<SceneObject>> { static constexpr FieldKind kind = FieldKind::ObjectRef; };
template <class C> struct FieldTraits<Ref<C>> { static constexpr FieldKind kind = FieldKind::ComponentRef; };

template <class M> struct IsRef : std::false_type {};
template <class C> struct IsRef<Ref<C>> : std::true_type { using Target = C; };

template <class A> struct ArgTraits;
template <> struct ArgTraits<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <> struct ArgTraits<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <> struct ArgTraits<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <> struct ArgTraits<std::string> { static constexpr ArgKind kind = ArgKind::String; };

// True when a class thrown by `throwNull` converts to Target*.
template <class Target>
bool ThrowsA(const std::function<void()>& throwNull) {
  if (!throwNull) return false;
  try {
    throwNull();
  } catch (Target*) {
    return true;
  } catch (...) {
  }
  return false;
}
}  // namespace detail

// Describes one component class to the registry: its fields, by name and
// type, and the operations that buttons may call. A class describes itself
// in one function beside it:
//   static void Describe(Describer<MyScript>& d) { d.Field("speed", &MyScript::speed).Operation("Go", &MyScript::Go); }
template <class T>
class Describer {
 public:
  explicit Describer(ComponentType& type) : type_(type) {}

  // A public field, set from scene files and shown in the state dump.
  template <class M, class B>
  Describer& Field(const std::string& name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    AddField(name, member, true);
    return *this;
  }
  // Internal state shown in the state dump only.
  template <class M, class B>
  Describer& State(const std::string& name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    AddField(name, member, false);
    return *this;
  }
  // Internal state computed by a getter, shown in the state dump only.
  template <class G>
  Describer& StateGetter(const std::string& name, FieldKind kind, G getter) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.settable = false;
    f.get = [getter](const Component& c) -> FieldValue { return getter(static_cast<const T&>(c)); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // An operation with no argument or one int, float, bool or string
  // argument; the kind is read off the function.
  template <class R, class B>
  Describer& Operation(const std::string& name, R (B::*fn)()) {
    static_assert(std::is_base_of_v<B, T>);
    type_.operations.push_back(
        {name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class R, class B, class A>
  Describer& Operation(const std::string& name, R (B::*fn)(A)) {
    static_assert(std::is_base_of_v<B, T>);
    using Arg = std::remove_cvref_t<A>;
    type_.operations.push_back({name, detail::ArgTraits<Arg>::kind, [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(std::get<Arg>(a));
                                }});
    return *this;
  }

 private:
  template <class M, class B>
  void AddField(const std::string& name, M B::*member, bool settable);

  ComponentType& type_;
};

// Knows every component class by its class name.
class ComponentRegistry {
 public:
  // Registers T under its class name and lets it describe itself.
  template <class T>
  ComponentType& Add(const std::string& name) {
    auto& t = types_[name];
    t = ComponentType{};
    t.name = name;
    t.cls = typeid(T);
    if constexpr (!std::is_abstract_v<T>)
      t.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    t.throwNull = [] { throw static_cast<T*>(nullptr); };
    t.accepts = [](const ComponentType& other) { return detail::ThrowsA<T>(other.throwNull); };
    typeNames_[typeid(T)] = name;
    if constexpr (requires(Describer<T>& d) { T::Describe(d); }) {
      Describer<T> d(t);
      T::Describe(d);
    }
    return t;
  }
  const ComponentType* Find(const std::string& name) const;
  // The registered name of a component's class; empty when unregistered.
  std::string NameOf(const Component& c) const;
  std::string NameOf(std::type_index cls) const;
  const std::map<std::string, ComponentType>& types() const { return types_; }

  // The registry the running engine uses.
  static ComponentRegistry& Instance();

 private:
  std::map<std::string, ComponentType> types_;
  std::map<std::type_index, std::string> typeNames_;
};

template <class T>
template <class M, class B>
void Describer<T>::AddField(const std::string& name, M B::*member, bool settable) {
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
      // Checked by class, whatever order the classes were registered in.
      f.target = typeid(Target);
      f.acceptsType = [](const ComponentType& t) { return detail::ThrowsA<Target>(t.throwNull); };
      f.accepts = [](const Component& c) {
        if constexpr (std::is_base_of_v<Target, Component>) return true;  // every component is one
        else return dynamic_cast<const Target*>(&c) != nullptr;
      };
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
