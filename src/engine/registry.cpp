#include "platform/registry.h"

namespace hj {

const char* FieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Vector2: return "vector2";
    case FieldKind::Vector3: return "vector3";
    case FieldKind::Color: return "color";
    case FieldKind::ObjectRef: return "object";
    case FieldKind::ComponentRef: return "component";
    case FieldKind::Sprite: return "sprite";
    case FieldKind::Texture: return "texture";
    case FieldKind::AudioClip: return "clip";
    case FieldKind::Template: return "template";
    case FieldKind::Skin: return "skin";
    case FieldKind::StringList: return "strings";
  }
  return "?";
}

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
  }
  return "?";
}

const FieldInfo* ComponentType::FindField(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(const std::string& n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) const { return NameOf(typeid(c)); }

std::string ComponentRegistry::NameOf(std::type_index cls) const {
  auto it = typeNames_.find(cls);
  return it == typeNames_.end() ? std::string() : it->second;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

}  // namespace hj
