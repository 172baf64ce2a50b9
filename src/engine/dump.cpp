#include "engine/dump.h"

#include <nlohmann/json.hpp>

#include "engine/button_binding.h"
#include "engine/layout.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/audio_source.h"
#include "platform/ui.h"

namespace hj {
using nlohmann::json;

namespace {
json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

json ValueJson(const FieldValue& v) {
  return std::visit(
      [](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                           std::is_same_v<T, std::string>)
          return x;
        else if constexpr (std::is_same_v<T, Vector2>) return json::array({x.x, x.y});
        else if constexpr (std::is_same_v<T, Vector3>) return Vec(x);
        else if constexpr (std::is_same_v<T, Color>) return json::array({x.r, x.g, x.b, x.a});
        else if constexpr (std::is_same_v<T, std::shared_ptr<SceneObject>>)
          return x && !x->destroyed() ? json(x->name()) : json(nullptr);
        else if constexpr (std::is_same_v<T, std::shared_ptr<Component>>)
          return x && x->owner() ? json(x->owner()->name()) : json(nullptr);
        else if constexpr (std::is_same_v<T, SpritePtr> || std::is_same_v<T, TexturePtr> ||
                           std::is_same_v<T, AudioClipPtr>)
          return x ? json(x->path()) : json(nullptr);
        else if constexpr (std::is_same_v<T, Template>) return x ? json(x->name) : json(nullptr);
        else if constexpr (std::is_same_v<T, GuiSkinPtr>) {
          if (!x) return nullptr;
          json names = json::array();
          for (const auto& s : x->styles) names.push_back(s.name);
          return json{{"styles", names}};
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>)
          return x;
        else
          return nullptr;
      },
      v);
}

json OpArgJson(const OpArg& a) {
  return std::visit(
      [](const auto& x) -> json {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
          return nullptr;
        else
          return x;
      },
      a);
}

json ComponentJson(const World& world, const Component& c) {
  json jc;
  jc["type"] = c.typeName();
  jc["enabled"] = c.enabled();
  if (const ComponentType* t = world.registry().Find(c.typeName())) {
    json fields = json::object();
    for (const auto& f : t->fields)
      if (f.get) fields[f.name] = ValueJson(f.get(c));
    jc["fields"] = fields;
  }
  return jc;
}

// Whether a button can be pressed now, and what it calls.
json ButtonJson(const Button& b) {
  json jb;
  jb["touchable"] = b.isLive() && b.touchable;
  json calls = json::array();
  if (const ButtonBinding* bind = ButtonBinding::Get(b))
    for (const auto& call : bind->calls) {
      auto t = call.target.lock();
      calls.push_back({{"target", t && t->owner() ? json(t->owner()->name()) : json(nullptr)},
                       {"component", t ? json(t->typeName()) : json(nullptr)},
                       {"operation", call.operation ? json(call.operation->name) : json(nullptr)},
                       {"argument", OpArgJson(call.argument)}});
    }
  jb["bindings"] = calls;
  return jb;
}

json ObjectJson(const World& world, const SceneObject& o, int sw, int sh) {
  json jo;
  jo["name"] = o.name();
  jo["tag"] = o.tag();
  jo["active"] = o.activeInTree();
  jo["activeFlag"] = o.activeFlag();
  if (o.parent()) jo["parent"] = o.parent()->name();
  jo["position"] = Vec(o.position());
  jo["scale"] = Vec(o.localScale());
  json comps = json::array();
  for (const auto& c : o.components()) comps.push_back(ComponentJson(world, *c));
  jo["components"] = comps;
  const bool ui = o.Get<InterfaceRect>() || o.Get<Image>() || o.Get<Text>() || o.Get<Button>();
  if (ui) {
    Rect r = UiRect(o, sw, sh);
    jo["rect"] = {r.x, r.y, r.width, r.height};
  }
  if (auto* b = o.Get<Button>()) jo["button"] = ButtonJson(*b);
  if (auto* img = o.Get<Image>())
    jo["image"] = {{"sprite", img->sprite ? json(img->sprite->path()) : json(nullptr)}};
  if (auto* t = o.Get<Text>()) jo["text"] = {{"text", t->text}, {"visible", t->visible()}};
  if (auto* a = o.Get<AudioSource>())
    jo["audio"] = {{"clip", a->clip ? json(a->clip->path()) : json(nullptr)}, {"playing", a->isPlaying()}};
  return jo;
}

json GuiButtonsJson(const World& world) {
  json gui = json::array();
  for (const auto& b : world.lastGuiButtons()) {
    json jb{{"rect", {b.rect.x, b.rect.y, b.rect.width, b.rect.height}},
            {"texture", b.texturePath.empty() ? json(nullptr) : json(b.texturePath)}};
    if (!b.label.empty()) jb["label"] = b.label;
    gui.push_back(jb);
  }
  return gui;
}

json FocusJson(const World& world) {
  json focus{{"shown", world.focus().shown()}};
  if (const FocusTarget* f = world.focus().focused()) {
    static const char* const kKinds[] = {"button", "guiButton", "collider", "overlay"};
    focus["kind"] = kKinds[static_cast<int>(f->kind)];
    // What the ring goes round: nothing while a board still brings the item into view.
    focus["rect"] = {f->shown.x, f->shown.y, f->shown.width, f->shown.height};
    if (!f->name.empty()) focus["object"] = f->name;
    if (f->index >= 0) focus["index"] = f->index;
    if (!f->texturePath.empty()) focus["texture"] = f->texturePath;
  }
  return focus;
}
}  // namespace

json DumpState(const World& world, const DumpSections& sections) {
  json out;
  out["version"] = kDumpVersion;
  out["frame"] = world.frameCount();
  out["time"] = world.gameSeconds();
  out["timeScale"] = world.timeScale();
  out["scene"] = {{"name", world.activeScene().name}, {"buildIndex", world.activeScene().buildIndex}};
  for (const auto& [name, fn] : sections) out[name] = fn();
  json objects = json::array();
  const int sw = world.device().ScreenWidth();
  const int sh = world.device().ScreenHeight();
  for (const auto& o : world.objects())
    if (!o->destroyed()) objects.push_back(ObjectJson(world, *o, sw, sh));
  out["objects"] = objects;
  out["guiButtons"] = GuiButtonsJson(world);
  out["focus"] = FocusJson(world);
  json log = json::array();
  for (const auto& l : world.log()) log.push_back({{"error", l.error}, {"text", l.text}});
  out["log"] = log;
  out["logDropped"] = world.droppedLogLines();
  out["openedAddresses"] = world.openedAddresses();
  out["quitRequested"] = world.quitRequested();
  return out;
}

}  // namespace hj
