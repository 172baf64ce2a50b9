#include "support/scene_digest.h"

#include <cstdio>

namespace hj::test {
namespace {
using nlohmann::json;

// Floats as the loader converts them, so an int 5 and a 5.0 agree.
json Float(const json& v) { return json(static_cast<double>(v.get<float>())); }

json Floats(const json& v, std::size_t n, float fill) {
  json out = json::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back(i < v.size() ? Float(v[i]) : json(static_cast<double>(fill)));
  return out;
}

json ColorValue(const json& v) {
  if (!v.is_string()) return Floats(v, 4, 1.0f);
  const std::string s = v.get<std::string>();
  auto hex = [&](std::size_t i) { return json(static_cast<double>(std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f)); };
  return json::array({hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : json(1.0)});
}

json FieldValueText(const FieldInfo& f, const json& v) {
  if (v.is_null()) return v;
  switch (f.kind) {
    case FieldKind::Float: return Float(v);
    case FieldKind::Vector2: return Floats(v, 2, 0.0f);
    case FieldKind::Vector3: return Floats(v, 3, 0.0f);
    case FieldKind::Color: return ColorValue(v);
    default: return v;
  }
}

json Vec(const Vector3& v) {
  return json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
}

json ArgText(const OpArg& a) {
  return std::visit(
      [](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, float>) return static_cast<double>(x);
        else return x;
      },
      a);
}

json ObjectText(const ObjectDesc& o) {
  json components = json::array();
  for (const auto& c : o.components) {
    json fields = json::object();
    for (const auto& [f, v] : c.fields) fields[f->name] = FieldValueText(*f, v);
    json onPress = json::array();
    for (const auto& b : c.onPress)
      onPress.push_back({{"target", b.target}, {"component", b.component}, {"operation", b.operation},
                         {"argument", ArgText(b.argument)}});
    components.push_back({{"type", c.type->name}, {"fields", fields}, {"onPress", onPress}});
  }
  json children = json::array();
  for (const auto& ch : o.children) children.push_back(ObjectText(ch));
  return {{"name", o.name},         {"tag", o.tag},           {"active", o.active},
          {"position", Vec(o.position)}, {"scale", Vec(o.scale)}, {"rotation", Vec(o.rotation)},
          {"components", components}, {"children", children}};
}
}  // namespace

std::string CanonicalText(const SceneFile& scene) {
  json objects = json::array();
  for (const auto& o : scene.objects) objects.push_back(ObjectText(o));
  json templates = json::object();
  for (const auto& [name, t] : scene.templates) templates[name] = ObjectText(t->root);
  return json{{"objects", objects}, {"templates", templates}}.dump(1);
}

std::string Digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

}  // namespace hj::test
