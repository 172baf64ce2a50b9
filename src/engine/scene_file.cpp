/*
 * Turns scene files and the shared file from JSON into checked descriptions, and later turns
 * single values into field values. LoadSceneFile reads the text through ReadSceneJson and hands
 * the document to ParseScene, where a Checker validates each part while it builds the descriptions
 * and expands template uses. A RefChecker then makes a second pass over the names, which can only
 * be resolved once the objects, templates and skins are all known. ParseShared does the same for
 * the shared file, and its result has to exist before the scenes that use it are parsed. Bad input
 * ends in a SceneError that names the file and usually the JSON path. ConvertValue runs when
 * objects are built and leans on the checks made here.
 */
#include <optional>
#include <algorithm>
#include "engine/scene_file.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "engine/scene_template.h"
#include "engine/world.h"

namespace hj {
using nlohmann::json;

namespace {

// Writes v as JSON until out holds limit bytes. Every level writes a bracket
// before it descends, so the depth is bounded by limit however deep v nests,
// and a long string is cut before it is escaped.
void PutShort(const json& v, std::string& out, std::size_t limit) {
  if (out.size() >= limit) return;
  auto putString = [&](const std::string& s) {
    // The cut at limit bytes can fall inside a multi-byte UTF-8 character, and a plain dump throws
    // on that. The replace handler writes a replacement character instead, so making an error
    // message cannot itself fail on such text.
    out += json(s.substr(0, limit)).dump(-1, ' ', false, json::error_handler_t::replace);
  };
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [k, e] : v.items()) {
      if (out.size() >= limit) return;
      if (!first) out += ", ";
      first = false;
      putString(k);
      out += ": ";
      PutShort(e, out, limit);
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& e : v) {
      // Stops inside a long list without its closing bracket. Nothing is lost by that: out already
      // holds limit bytes, so ShortJson cuts the text anyway.
      if (out.size() >= limit) return;
      if (!first) out += ", ";
      first = false;
      PutShort(e, out, limit);
    }
    out += ']';
  } else if (v.is_string()) {
    putString(v.get_ref<const std::string&>());
  } else {
    out += v.dump();
  }
}

}  // namespace

// Gives at most 40 bytes for use in messages. The limit of 41 is one more than is shown, which is
// enough to tell a text that fits from one that was cut; a longer one becomes 37 bytes and three
// dots.
std::string ShortJson(const json& v) {
  std::string s;
  PutShort(v, s, 41);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// A number a float field can hold: past the float's range it would become
// infinity (and a cast past the range is undefined).
bool FitsFloat(const json& v) {
  if (!v.is_number()) return false;
  // Integers need no range test: the largest the parser stores is about 1.8e19, far below a
  // float's limit of about 3.4e38.
  if (!v.is_number_float()) return true;
  const double d = v.get<double>();
  // The value is compared as a double, before it is narrowed. 1e39 is finite as a double but above
  // the float limit, so it is refused.
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

namespace {
// The length must match exactly, so callers that take two sizes ask twice.
bool IsNumberArray(const json& v, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const auto& e : v)
    if (!FitsFloat(e)) return false;
  return true;
}
}  // namespace

bool IsColorValue(const json& v) {
  if (IsNumberArray(v, 4) || IsNumberArray(v, 3)) return true;
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  // Seven characters are "#" and three pairs of digits; nine add a pair for alpha.
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // The search starts after the "#". Because a stray character is refused here, the std::stoi
  // calls in ConvertValue get nothing but hex digits.
  return s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

namespace {
std::string Short(const json& v) { return ShortJson(v); }

// Validates and builds in one recursive walk. One Checker serves one document: its methods are
// const, yet using_ and budget_ change as templates are expanded, which is why those two are
// mutable. It keeps references to the file name and the registry, so both must outlive it.
struct Checker {
  const std::string& file;
  const ComponentRegistry& registry;
  const TemplateSources* own = nullptr;     // the scene's templates
  const TemplateSources* shared = nullptr;  // the shared file's
  // The templates being filled in, innermost last; what the scene may still grow by.
  mutable std::vector<const TemplateSource*> using_{};
  // One allowance for the whole document rather than for each use: ParseUse hands this same
  // variable to every Instantiate call.
  mutable std::size_t budget_ = kMaxTemplateBytes;

  [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
    // An empty pointer stands for the document itself and is shown as "/". With file "menu.json"
    // and pointer "/objects/0" the text starts "menu.json: /objects/0: ".
    throw SceneError(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
  }
  // Returns only when ok holds, so the code after a call can rely on the type just checked. The
  // condition is evaluated before the call, so callers must test the type in it before they read
  // the value.
  void Expect(bool ok, const std::string& pointer, const std::string& expected, const json& got) const {
    if (!ok) Fail(pointer, "expected " + expected + ", got " + Short(got));
  }
  bool IsColor(const json& v) const { return IsColorValue(v); }

  // Checks the form of a value against the kind of its field. ConvertValue later reads the value
  // without checking again, so a form accepted here must also be handled there.
  void CheckValue(const FieldInfo& f, const json& v, const std::string& p) const {
    switch (f.kind) {
      // The type test comes first because get throws on a string. The unsigned test catches
      // 18446744073709551615, which would read as -1 in a long long and pass the range test after
      // it.
      case FieldKind::Int:
        // An unsigned value above the signed range must not wrap to a negative one.
        Expect(v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT_MAX) &&
                   v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX,
               p, "an int from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX), v);
        break;
      case FieldKind::Float: Expect(FitsFloat(v), p, "a number within a float's range", v); break;
      case FieldKind::Bool: Expect(v.is_boolean(), p, "true or false", v); break;
      case FieldKind::String: Expect(v.is_string(), p, "a string", v); break;
      case FieldKind::Vector2: Expect(IsNumberArray(v, 2), p, "[x, y]", v); break;
      // Two numbers are enough; ConvertValue then sets z to 0.
      case FieldKind::Vector3: Expect(IsNumberArray(v, 3) || IsNumberArray(v, 2), p, "[x, y, z]", v); break;
      case FieldKind::Color: Expect(IsColor(v), p, "[r, g, b, a] from 0 to 1 or \"#rrggbb\"", v); break;
      // Only the form is checked here, since the named object may come later in the document.
      // RefChecker looks the name up afterwards. Null is accepted and means no reference.
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
      case FieldKind::Template:
        Expect(v.is_string() || v.is_null(), p, "the name of " +
               std::string(f.kind == FieldKind::Template ? "a template" : "an object") + " of this scene", v);
        break;
      case FieldKind::Sprite:
      case FieldKind::Texture:
      case FieldKind::AudioClip:
        Expect(v.is_string() || v.is_null(), p, "a resource path such as \"Pictures/hijaiyah_green/alif\"", v);
        if (v.is_string()) {
          const auto s = v.get<std::string>();
          // An empty path passes. ".." is refused wherever it occurs, so a name such as "a..b" is
          // rejected too.
          if (!s.empty() && (s.front() == '/' || s.find("..") != std::string::npos))
            Fail(p, "expected a path inside the resource store, got " + Short(v));
        }
        break;
      case FieldKind::Skin:
        // Written in place, or the name of a skin shared by every scene.
        if (!v.is_string()) CheckSkin(v, p);
        break;
      case FieldKind::StringList: {
        bool ok = v.is_array();
        if (ok)
          for (const auto& e : v) ok = ok && e.is_string();
        Expect(ok, p, "a list of strings", v);
        break;
      }
    }
  }

  void CheckSkin(const json& v, const std::string& p) const {
    Expect(v.is_object(), p, "a skin object {\"styles\": [...]}", v);
    for (const auto& [k, _] : v.items())
      if (k != "styles") Fail(p + "/" + k, "unknown key of a skin (expected \"styles\")");
    // A skin without styles is valid and becomes an empty one.
    if (!v.contains("styles")) return;
    const auto& styles = v["styles"];
    Expect(styles.is_array(), p + "/styles", "a list of styles", styles);
    for (std::size_t i = 0; i < styles.size(); ++i) {
      const auto& s = styles[i];
      std::string sp = p + "/styles/" + std::to_string(i);
      Expect(s.is_object(), sp, "a style object", s);
      for (const auto& [k, e] : s.items()) {
        std::string kp = sp + "/" + k;
        if (k == "name" || k == "normal" || k == "active")
          Expect(e.is_string(), kp, "a string", e);
        else if (k == "padding" || k == "fontSize")
          Expect(FitsFloat(e), kp, "a number within a float's range", e);
        else if (k == "textColor")
          Expect(IsColor(e), kp, "a colour", e);
        else if (k == "keepAspect")
          Expect(e.is_boolean(), kp, "true or false", e);
        else
          Fail(kp, "unknown key of a style (expected name, normal, active, padding, fontSize, textColor, keepAspect)");
      }
      // Tested apart from the loop, which sees only the keys that are present and so cannot notice
      // a missing one.
      if (!s.contains("name")) Fail(sp, "a style needs a \"name\"");
    }
  }

  // Checks a binding's argument against what the operation takes and returns it in the matching
  // type. ParseComponent calls it when the binding names its component, RefChecker when the
  // component had to be found first.
  OpArg CheckArgument(const OperationInfo& op, const json& binding, const std::string& p) const {
    bool has = binding.contains("argument");
    // A missing argument is read as null so that the messages have something to print. has keeps
    // it apart from a null that was written out, which an operation without arguments refuses as
    // well.
    const json& a = has ? binding["argument"] : json();
    switch (op.arg) {
      case ArgKind::None:
        if (has) Fail(p + "/argument", op.name + " takes no argument");
        return std::monostate{};
      case ArgKind::Int:
        Expect(has && a.is_number_integer() && !(a.is_number_unsigned() && a.get<std::uint64_t>() > INT_MAX) &&
                   a.get<long long>() >= INT_MIN && a.get<long long>() <= INT_MAX,
               p + "/argument", "an int argument for " + op.name, a);
        return static_cast<int>(a.get<long long>());
      case ArgKind::Float:
        Expect(has && FitsFloat(a), p + "/argument", "a number argument for " + op.name + " within a float's range", a);
        return a.get<float>();
      case ArgKind::Bool:
        Expect(has && a.is_boolean(), p + "/argument", "a bool argument for " + op.name, a);
        return a.get<bool>();
      case ArgKind::String:
        Expect(has && a.is_string(), p + "/argument", "a string argument for " + op.name, a);
        return a.get<std::string>();
    }
    return std::monostate{};
  }

  // Builds the description of one component from its keys. The type and field pointers in it come
  // from the registry, which must therefore outlive the description.
  ComponentDesc ParseComponent(const json& c, const std::string& p) const {
    Expect(c.is_object(), p, "a component object {\"type\": ...}", c);
    if (!c.contains("type") || !c["type"].is_string()) Fail(p + "/type", "expected the component's class name");
    const std::string typeName = c["type"].get<std::string>();
    const ComponentType* type = registry.Find(typeName);
    if (!type) Fail(p + "/type", "unknown component \"" + typeName + "\"");
    ComponentDesc d;
    d.type = type;
    // Kept because RefChecker runs after the walk and needs the path for its own messages.
    d.pointer = p;
    for (const auto& [key, value] : c.items()) {
      if (key == "type") continue;
      std::string fp = p + "/" + key;
      if (key == "onPress") {
        if (typeName != "Button") Fail(fp, "only a Button has onPress");
        Expect(value.is_array(), fp, "a list of bindings", value);
        for (std::size_t i = 0; i < value.size(); ++i) {
          const auto& b = value[i];
          std::string bp = fp + "/" + std::to_string(i);
          Expect(b.is_object(), bp, "a binding {\"target\", \"component\", \"operation\"}", b);
          for (const auto& [bk, bv] : b.items())
            if (bk != "target" && bk != "component" && bk != "operation" && bk != "argument")
              Fail(bp + "/" + bk, "unknown key of a binding");
          // Both keys may be left out; RefChecker fills them in. The operation has no default and
          // is required.
          for (const char* k : {"target", "component"})
            if (b.contains(k) && !b[k].is_string()) Fail(bp + "/" + k, "expected a string");
          if (!b.contains("operation") || !b["operation"].is_string())
            Fail(bp + "/operation", "expected a string");
          // Every argument is one value: anything nested is refused before it is kept.
          if (b.contains("argument") && b["argument"].is_structured())
            Fail(bp + "/argument", "expected a number, a string or true/false, got " + Short(b["argument"]));
          BindingDesc bd;
          bd.pointer = bp;
          bd.target = b.value("target", "");
          bd.component = b.value("component", "");
          bd.operation = b["operation"].get<std::string>();
          // The raw binding is kept because its argument cannot be checked yet when no component
          // is named: which operation is meant depends on the target object.
          bd.binding = b;
          if (!bd.component.empty()) {
            const ComponentType* target = registry.Find(bd.component);
            if (!target) Fail(bp + "/component", "unknown component \"" + bd.component + "\"");
            const OperationInfo* op = target->FindOperation(bd.operation);
            if (!op) Fail(bp + "/operation", bd.component + " has no operation \"" + bd.operation + "\"");
            bd.argument = CheckArgument(*op, b, bp);
          }
          d.onPress.push_back(std::move(bd));
        }
        continue;
      }
      const FieldInfo* f = type->FindField(key);
      // A field that exists but may not be set from a file is reported just like an unknown one.
      if (!f || !f->settable) Fail(fp, typeName + " has no field \"" + key + "\"");
      CheckValue(*f, value, fp);
      d.fields.emplace_back(f, value);
    }
    return d;
  }

  // Accepts two or three numbers, with z as 0 when it is left out. what is the form named in the
  // message.
  Vector3 Vec3(const json& v, const std::string& p, const char* what) const {
    Expect(IsNumberArray(v, 3) || IsNumberArray(v, 2), p, what, v);
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
  }

  // Builds one object and, through ParseObjects, its children. Any unknown key is an error, so a
  // misspelt key is reported instead of being ignored.
  ObjectDesc ParseObject(const json& o, const std::string& p, int depth = 0) const {
    Expect(o.is_object(), p, "an object {\"name\": ...}", o);
    // Depth starts at 0, so exactly kMaxSceneDepth levels are allowed. The test also bounds the
    // recursion here and in the later walks over the finished tree.
    if (depth >= kMaxSceneDepth)
      Fail(p, "objects nest at most " + std::to_string(kMaxSceneDepth) + " levels deep");
    ObjectDesc d;
    d.pointer = p;
    for (const auto& [key, value] : o.items()) {
      std::string kp = p + "/" + key;
      if (key == "name") {
        Expect(value.is_string(), kp, "a string", value);
        d.name = value.get<std::string>();
      } else if (key == "tag") {
        Expect(value.is_string(), kp, "a string", value);
        d.tag = value.get<std::string>();
      } else if (key == "active") {
        Expect(value.is_boolean(), kp, "true or false", value);
        d.active = value.get<bool>();
      } else if (key == "position") {
        d.position = Vec3(value, kp, "[x, y, z]");
      } else if (key == "scale") {
        d.scale = Vec3(value, kp, "[x, y, z]");
        // Vec3 fills a missing z with 0, which as a scale would flatten the object. [2, 3]
        // therefore becomes 2, 3, 1.
        if (value.size() == 2) d.scale.z = 1;
      } else if (key == "rotation") {
        // A single number is a turn about z: 45 becomes 0, 0, 45. Anything else has to be a
        // vector.
        if (FitsFloat(value))
          d.rotation = {0, 0, value.get<float>()};
        else
          d.rotation = Vec3(value, kp, "[x, y, z] in degrees or a z angle");
      } else if (key == "components") {
        Expect(value.is_array(), kp, "a list of components", value);
        for (std::size_t i = 0; i < value.size(); ++i)
          d.components.push_back(ParseComponent(value[i], kp + "/" + std::to_string(i)));
      } else if (key == "children") {
        Expect(value.is_array(), kp, "a list of objects", value);
        ParseObjects(value, kp, depth + 1, d.children);
      } else {
        Fail(kp, "unknown key of an object (expected name, tag, active, position, scale, rotation, components, children)");
      }
    }
    // Tested after the loop, so a missing name and an empty one are both caught. References are
    // resolved by name, so a nameless object could not be reached.
    if (d.name.empty()) Fail(p + "/name", "every object needs a name");
    return d;
  }

  // A list of objects, where {"use": "Name", "with": {...}} stands for the
  // objects of a template.
  void ParseObjects(const json& list, const std::string& p, int depth, std::vector<ObjectDesc>& out) const {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& o = list[i];
      // The index counts entries of the list, not objects in out, because one template use may add
      // several objects or none.
      const std::string op = p + "/" + std::to_string(i);
      if (o.is_object() && o.contains("use"))
        ParseUse(o, op, depth, out);
      else
        out.push_back(ParseObject(o, op, depth));
    }
  }

  // Finds a template by name, the scene's own before the shared ones. Within a shared template the
  // scene's are passed over, so it expands alike in each scene. The test compares the address as
  // well as the name, because a scene may have a template with the same name as a shared one.
  const TemplateSource* FindSource(const std::string& n) const {
    // Inside a shared template only the shared ones are seen.
    const bool inShared = !using_.empty() && shared && shared->count(using_.back()->name) &&
                          shared->at(using_.back()->name).get() == using_.back();
    if (own && !inShared)
      if (auto it = own->find(n); it != own->end()) return it->second.get();
    if (shared)
      if (auto it = shared->find(n); it != shared->end()) return it->second.get();
    return nullptr;
  }

  // Expands one template use into out. The depth is passed on unchanged, so the template's objects
  // count at the level where the use stands and cannot get round the nesting limit. Paths in
  // messages show both places, for example: /objects/2 (template "Card" of shared.json)/objects/0.
  void ParseUse(const json& o, const std::string& p, int depth, std::vector<ObjectDesc>& out) const {
    for (const auto& [k, _] : o.items())
      if (k != "use" && k != "with" && k != "comment")
        Fail(p + "/" + k, "unknown key of a template's use (expected use, with)");
    if (!o["use"].is_string()) Fail(p + "/use", "expected the name of a template");
    const std::string name = o["use"].get<std::string>();
    const TemplateSource* t = FindSource(name);
    if (!t) Fail(p + "/use", "no template named \"" + name + "\" in this scene or the shared file");
    // using_ holds the whole chain of open templates, so a loop through others is found too: when
    // A uses B and B uses A, the second A is already in the chain.
    for (const auto* u : using_)
      if (u == t) Fail(p + "/use", "template \"" + name + "\" uses itself");
    if (static_cast<int>(using_.size()) >= kMaxTemplateNesting)
      Fail(p + "/use", "templates use templates at most " + std::to_string(kMaxTemplateNesting) + " deep");
    // Instantiate gives a list of objects. A template with parameters may yield any number of
    // them; for one without, only the first entry is read below.
    const json objects = Instantiate(*t, o.contains("with") ? o["with"] : json::object(), file, p, budget_);
    // Messages about its objects name the use and the template.
    const std::string label =
        p + " (template \"" + name + "\"" + (t->file == file ? "" : " of " + t->file) + ")" + (t->withParameters ? "/objects" : "");
    // Pushed before the objects are parsed, because nested uses read this list for the loop test,
    // the nesting limit and the choice of templates in FindSource.
    using_.push_back(t);
    if (t->withParameters)
      ParseObjects(objects, label, depth, out);
    else
      out.push_back(ParseObject(objects[0], label, depth));
    // A failed check skips this pop. That does no harm, since the SceneError also ends the parse
    // that owns this Checker.
    using_.pop_back();
  }
};

// Walks parents before children and keeps the first object of a name. NameIndex sees objects in
// the same order with the same rule, so a duplicate name means the same object here and when the
// scene is built. The map points into the tree, which must not change shape while the map is in
// use.
void CollectNames(const ObjectDesc& o, std::map<std::string, const ObjectDesc*>& names) {
  names.emplace(o.name, &o);
  for (const auto& c : o.children) CollectNames(c, names);
}

// The second pass, run when the names are all known. Besides checking references it completes the
// button bindings, writing the missing target, component and argument into the descriptions, and
// so it takes them as non-const.
struct RefChecker {
  const Checker& check;
  const std::map<std::string, const ObjectDesc*>& names;
  const std::map<std::string, Template>& templates;
  const std::map<std::string, json>& skins;
  const ComponentRegistry& registry;
  const std::set<std::string>& withParameters;  // templates only used in place

  // Whether the object has a component of the wanted type or one derived from it.
  static bool HasComponent(const ObjectDesc& o, const ComponentType& wanted) {
    for (const auto& c : o.components)
      if (c.type == &wanted || wanted.accepts(*c.type)) return true;
    return false;
  }
  // Decides from the component types alone whether a reference can be met, as no component exists
  // yet. ApplyFields later makes the matching choice with accepts on real components.
  static bool HasReferenced(const ObjectDesc& o, const FieldInfo& f) {
    for (const auto& c : o.components)
      if (f.acceptsType && f.acceptsType(*c.type)) return true;
    return false;
  }

  // Checks one object and recurses into its children. local holds the names of the template being
  // checked and is empty for the objects of a scene.
  void Check(ObjectDesc& o, const std::map<std::string, const ObjectDesc*>& local) const {
    auto find = [&](const std::string& n) -> const ObjectDesc* {
      // Template names go before scene names, the same order ApplyFields uses, so that the object
      // checked is the one that will be bound.
      if (auto it = local.find(n); it != local.end()) return it->second;
      if (auto it = names.find(n); it != names.end()) return it->second;
      return nullptr;
    };
    for (auto& c : o.components) {
      for (const auto& [f, v] : c.fields) {
        // Null references and skins written in place end here. Plain text fields go on but match
        // none of the kinds below.
        if (!v.is_string()) continue;
        const std::string n = v.get<std::string>();
        std::string p = c.pointer + "/" + f->name;
        if (f->kind == FieldKind::ObjectRef || f->kind == FieldKind::ComponentRef) {
          const ObjectDesc* target = find(n);
          if (!target) check.Fail(p, "no object named \"" + n + "\" in this scene");
          if (f->kind == FieldKind::ComponentRef && !HasReferenced(*target, *f)) {
            std::string want = registry.NameOf(f->target);
            check.Fail(p, "object \"" + n + "\" has no " + (want.empty() ? "component of the referenced kind" : want));
          }
        } else if (f->kind == FieldKind::Template) {
          // Serves only to give a clearer message than the next test would. A template that can be
          // spawned under the same name takes precedence, hence the second condition.
          if (withParameters.count(n) && !templates.count(n))
            check.Fail(p, "template \"" + n + "\" has parameters: a scene uses it in place, a field cannot spawn it");
          if (!templates.count(n)) check.Fail(p, "no template named \"" + n + "\" in this scene or the shared file");
        } else if (f->kind == FieldKind::Skin) {
          if (!skins.count(n)) check.Fail(p, "no skin named \"" + n + "\" in the shared file");
        }
      }
      for (std::size_t i = 0; i < c.onPress.size(); ++i) {
        auto& b = c.onPress[i];
        // Without a target the button's own object; without a component the
        // one component there that has the operation.
        if (b.target.empty()) b.target = o.name;
        const ObjectDesc* target = find(b.target);
        if (!target) check.Fail(b.pointer + "/target", "no object named \"" + b.target + "\" in this scene");
        if (b.component.empty()) {
          std::vector<const ComponentType*> with;
          // Each type is collected once, so two components of the same type are no ambiguity, and
          // ApplyFields binds the first of them. Two different types with the operation are an
          // error.
          for (const auto& tc : target->components)
            if (tc.type->FindOperation(b.operation) &&
                std::find(with.begin(), with.end(), tc.type) == with.end())
              with.push_back(tc.type);
          if (with.empty())
            check.Fail(b.pointer + "/operation", "object \"" + b.target + "\" has no component with an operation \"" +
                                                     b.operation + "\"");
          if (with.size() > 1)
            check.Fail(b.pointer + "/component", "several components of \"" + b.target + "\" have \"" + b.operation +
                                                     "\"; name the component");
          b.component = with.front()->name;
          // The argument can be checked only now that the operation is known. It is read from the
          // raw binding kept by ParseComponent.
          b.argument = check.CheckArgument(*with.front()->FindOperation(b.operation), b.binding, b.pointer);
        } else if (!HasComponent(*target, *registry.Find(b.component))) {
          // The registry lookup in the test above is dereferenced without a null check because
          // ParseComponent has already refused unknown component names.
          check.Fail(b.pointer + "/target", "object \"" + b.target + "\" has no " + b.component);
        }
      }
    }
    for (auto& ch : o.children) Check(ch, local);
  }
};

}  // namespace

// Checks a whole scene document and returns its description. The order matters: template sources
// first, then objects and spawnable templates, then the shared definitions, and the references
// last, since they look into all of these. shared may be null, and then only the scene's own
// templates can be used.
SceneFile ParseScene(const json& doc, const std::string& name, const std::string& file,
                     const ComponentRegistry& registry, const SharedDefs* shared) {
  Checker check{file, registry};
  check.Expect(doc.is_object(), "", "a scene object {\"objects\": [...]}", doc);
  SceneFile scene;
  scene.name = name;
  scene.file = file;
  // Templates first: the objects may use them.
  TemplateSources own;
  // Read in a step of its own because the main loop would come too late: the JSON library keeps
  // keys sorted, so "objects" is visited before "templates".
  if (auto it = doc.find("templates"); it != doc.end()) {
    check.Expect(it->is_object(), "/templates", "an object of named templates", *it);
    for (const auto& [tname, tvalue] : it->items())
      own[tname] = ReadTemplate(tvalue, tname, file, "/templates/" + tname);
    CheckTemplateUses(own, shared ? &shared->sources : nullptr);
  }
  check.own = &own;
  check.shared = shared ? &shared->sources : nullptr;
  for (const auto& [key, value] : doc.items()) {
    if (key == "objects") {
      check.Expect(value.is_array(), "/objects", "a list of objects", value);
      check.ParseObjects(value, "/objects", 0, scene.objects);
    } else if (key == "templates") {
      for (const auto& [tname, tvalue] : value.items()) {
        if (own.at(tname)->withParameters) continue;  // only used in place, never spawned
        auto t = std::make_shared<ObjectTemplate>();
        t->name = tname;
        t->file = file;
        // A template without parameters is parsed once here, for spawning, whether or not an
        // object uses it in place. An error in an unused one is therefore still reported.
        t->root = check.ParseObject(tvalue, "/templates/" + tname);
        scene.templates[tname] = t;
      }
    } else if (key == "name" || key == "comment") {
      // Informative only: the scene's name is its file name.
    } else {
      check.Fail("/" + key, "unknown key of a scene (expected objects, templates)");
    }
  }
  if (shared) {
    for (const auto& [n, t] : shared->templates) scene.templates.emplace(n, t);  // a scene's own come first
    scene.skins = shared->skins;
  }
  // Names from both sources are gathered only so that RefChecker can explain why a field cannot
  // spawn such a template.
  std::set<std::string> withParameters;
  for (const TemplateSources* sources : {static_cast<const TemplateSources*>(&own), check.shared})
    if (sources)
      for (const auto& [n, t] : *sources)
        if (t->withParameters) withParameters.insert(n);
  std::map<std::string, const ObjectDesc*> names;
  for (const auto& o : scene.objects) CollectNames(o, names);
  RefChecker refs{check, names, scene.templates, scene.skins, registry, withParameters};
  for (auto& o : scene.objects) refs.Check(o, {});
  for (auto& [_, t] : scene.templates) {
    if (t->file != file) continue;  // shared ones were checked with their file
    std::map<std::string, const ObjectDesc*> local;
    // The map holds templates as const, while RefChecker has to write into the bindings. The cast
    // is allowed because ParseScene created the object as non-const.
    auto& root = const_cast<ObjectTemplate&>(*t).root;  // still being built
    CollectNames(root, local);
    refs.Check(root, local);
  }
  return scene;
}

namespace {
// Builds the document as the library's own reader does, and keeps the JSON
// path of the value being read, so that a number the reader refuses (one
// past a double's range) is named by its field.
class PathReader : public nlohmann::json_sax<json> {
 public:
  // The false turns off exceptions in the library's builder. Syntax errors arrive at parse_error
  // below instead, which records them and stops the parse.
  explicit PathReader(json& doc) : dom_(doc, false) {}

  bool null() override { return Value(dom_.null()); }
  bool boolean(bool v) override { return Value(dom_.boolean(v)); }
  bool number_integer(number_integer_t v) override { return Value(dom_.number_integer(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Value(dom_.number_unsigned(v)); }
  bool number_float(number_float_t v, const string_t& s) override { return Value(dom_.number_float(v, s)); }
  bool string(string_t& v) override { return Value(dom_.string(v)); }
  bool binary(binary_t& v) override { return Value(dom_.binary(v)); }
  bool start_object(std::size_t n) override { return Open(false) && dom_.start_object(n); }
  bool key(string_t& k) override {
    // Remembered before the value arrives, so that Pointer can name a value that is refused. A key
    // occurs only inside an object, so levels_ is not empty here.
    levels_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() override { return Close(dom_.end_object()); }
  bool start_array(std::size_t n) override { return Open(true) && dom_.start_array(n); }
  bool end_array() override { return Close(dom_.end_array()); }
  // Keeps the message for ReadSceneJson and returns false, which ends the parse. Error 406 is the
  // library's code for a number out of range; its own text does not name the field, so the path is
  // put in front, with at most 40 bytes of the number.
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    // The library's text reads "[json.exception.parse_error.101] parse error at line 3, ..."
    if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    error_ = e.id == 406 ? Pointer() + ": expected a number within a double's range, got " +
                               token.substr(0, 40)
                         : what;
    (void)position;
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  // One open array or object. Arrays use index, the number of values finished so far, and objects
  // use key.
  struct Level {
    bool array;
    std::size_t index = 0;
    std::string key;
  };
  // Called when a value is finished. In [1, 2, 1e999] two values are done when the third is
  // refused, so index is 2 and the path ends in "/2".
  bool Value(bool ok) {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    return ok;
  }
  bool Open(bool array) {
    levels_.push_back(Level{array, 0, {}});
    return true;
  }
  bool Close(bool ok) {
    // The level is removed first, so that the finished container counts as one value of its parent
    // and not of itself.
    levels_.pop_back();
    return Value(ok);
  }
  // Joins the open levels from the outermost in. With no level open the value is the document
  // itself, shown as "/".
  std::string Pointer() const {
    std::string p;
    for (const auto& l : levels_) p += "/" + (l.array ? std::to_string(l.index) : l.key);
    return p.empty() ? "/" : p;
  }

  // This builder belongs to the library's detail namespace, which is not public interface, so an
  // update of the library may change it.
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Level> levels_;
  std::string error_;
};

}  // namespace

json ReadSceneJson(const std::string& file) {
  // With an error code the filesystem calls do not throw their own exceptions, so a missing file
  // also reaches the caller as a SceneError.
  std::error_code ec;
  // A folder, a pipe or a device is never a scene: reading one could block or never end.
  if (!std::filesystem::is_regular_file(file, ec)) throw SceneError(file + ": not a readable file");
  // The size is tested before the buffer is allocated, so an oversized file costs no memory.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxSceneFileBytes)
    throw SceneError(file + ": larger than a scene file may be (" + std::to_string(kMaxSceneFileBytes >> 20) + " MiB)");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(file + ": cannot be read");
  // Parsed from memory: the reader takes a stream a character at a time.
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cuts the buffer to what was really read; if the file shrank after its size was taken, the zero
  // bytes left at the end would be a syntax error.
  text.resize(static_cast<std::size_t>(in.gcount()));
  json doc;
  PathReader reader(doc);
  if (!json::sax_parse(text, &reader) || doc.is_discarded()) throw SceneError(file + ": " + reader.error());
  return doc;
}

SceneFile LoadSceneFile(const std::string& file, const ComponentRegistry& registry, const SharedDefs* shared) {
  json doc = ReadSceneJson(file);
  // The scene's name is the file name without folder and extension: "scenes/Menu.json" gives
  // "Menu".
  std::string name = std::filesystem::path(file).stem().string();
  return ParseScene(doc, name, file, registry, shared);
}

// Checks the shared file in the same order as ParseScene: sources, then templates and skins, then
// references. The Checker's own list stays null, so its templates can use nothing but each other.
SharedDefs ParseShared(const json& doc, const std::string& file, const ComponentRegistry& registry) {
  Checker check{file, registry};
  check.Expect(doc.is_object(), "", "an object {\"templates\": {...}, \"skins\": {...}}", doc);
  SharedDefs out;
  out.file = file;
  if (auto it = doc.find("templates"); it != doc.end()) {
    check.Expect(it->is_object(), "/templates", "an object of named templates", *it);
    for (const auto& [tname, tvalue] : it->items())
      out.sources[tname] = ReadTemplate(tvalue, tname, file, "/templates/" + tname);
    CheckTemplateUses(out.sources, nullptr);
  }
  check.shared = &out.sources;
  std::set<std::string> withParameters;
  for (const auto& [key, value] : doc.items()) {
    if (key == "templates") {
      for (const auto& [tname, tvalue] : value.items()) {
        if (out.sources.at(tname)->withParameters) {
          // Such a template stays in sources for use in place but is left out of templates, so no
          // field can spawn it.
          withParameters.insert(tname);
          continue;
        }
        auto t = std::make_shared<ObjectTemplate>();
        t->name = tname;
        t->file = file;
        t->root = check.ParseObject(tvalue, "/templates/" + tname);
        out.templates[tname] = t;
      }
    } else if (key == "skins") {
      check.Expect(value.is_object(), "/skins", "an object of named skins", value);
      for (const auto& [sname, svalue] : value.items()) {
        check.CheckSkin(svalue, "/skins/" + sname);
        out.skins[sname] = svalue;
      }
    } else if (key != "comment") {
      check.Fail("/" + key, "unknown key of the shared file (expected templates, skins)");
    }
  }
  // Shared templates may name each other and the shared skins.
  RefChecker refs{check, {}, out.templates, out.skins, registry, withParameters};
  // Runs after the loop above because a template may name a skin or template that is read later.
  // No scene names are passed, so object references in a shared template must stay within that
  // template.
  for (auto& [_, t] : out.templates) {
    std::map<std::string, const ObjectDesc*> local;
    auto& root = const_cast<ObjectTemplate&>(*t).root;  // still being built
    CollectNames(root, local);
    refs.Check(root, local);
  }
  return out;
}

// Turns a checked JSON value into the value a field takes. It expects values that passed
// CheckValue; on another form the library's accessors may throw. ApplyFields calls it while the
// objects are being built.
FieldValue ConvertValue(const FieldInfo& f, const json& v) {
  auto vec3 = [](const json& a) {
    return Vector3{a[0].get<float>(), a[1].get<float>(), a.size() > 2 ? a[2].get<float>() : 0.0f};
  };
  auto color = [](const json& a) -> Color {
    if (a.is_string()) {
      const std::string s = a.get<std::string>();
      // Reads two hex digits as a share of 255: "#ff8000" gives 1, about 0.502 and 0, with alpha 1
      // because the string has only seven characters.
      auto hex = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
      return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() > 3 ? a[3].get<float>() : 1.0f};
  };
  // Resources are loaded through the current world's store. Without a world, resource fields and
  // skin textures stay null, while other values convert as usual.
  World* w = World::Current();
  switch (f.kind) {
    // Read as long long first; CheckValue has limited it to the int range, so the cast loses
    // nothing.
    case FieldKind::Int: return static_cast<int>(v.get<long long>());
    case FieldKind::Float: return v.get<float>();
    case FieldKind::Bool: return v.get<bool>();
    case FieldKind::String: return v.get<std::string>();
    case FieldKind::Vector2: return Vector2{v[0].get<float>(), v[1].get<float>()};
    case FieldKind::Vector3: return vec3(v);
    case FieldKind::Color: return color(v);
    case FieldKind::Sprite:
      // Null is an accepted value and gives an empty pointer.
      return v.is_string() && w ? w->store().LoadSprite(v.get<std::string>()) : SpritePtr{};
    case FieldKind::Texture:
      return v.is_string() && w ? w->store().LoadTexture(v.get<std::string>()) : TexturePtr{};
    case FieldKind::AudioClip:
      return v.is_string() && w ? w->store().LoadAudioClip(v.get<std::string>()) : AudioClipPtr{};
    // Expects the skin object itself. ApplyFields replaces the name of a shared skin by its object
    // before calling. Each call builds a new GuiSkin, so two fields naming the same skin do not
    // share one.
    case FieldKind::Skin: {
      auto skin = std::make_shared<GuiSkin>();
      if (v.contains("styles"))
        for (const auto& s : v["styles"]) {
          GuiStyle st;
          st.name = s.value("name", "");
          if (s.contains("normal") && w) st.normal = w->store().LoadTexture(s["normal"].get<std::string>());
          if (s.contains("active") && w) st.active = w->store().LoadTexture(s["active"].get<std::string>());
          st.padding = s.value("padding", 0.0f);
          // A missing size keeps the default that GuiStyle starts with.
          st.fontSize = s.value("fontSize", st.fontSize);
          st.keepAspect = s.value("keepAspect", false);
          if (s.contains("textColor")) st.textColor = color(s["textColor"]);
          skin->styles.push_back(std::move(st));
        }
      return skin;
    }
    case FieldKind::StringList: return v.get<std::vector<std::string>>();
    // These need live objects or the scene's templates, which this function does not have.
    // ApplyFields and ApplyTemplates set them without coming here.
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Template: return std::monostate{};
  }
  return std::monostate{};
}

}  // namespace hj
