// Templates with parameters: read and checked once where they are written,
// filled in where a scene file uses them. The work is on the JSON alone; the
// objects that come out are checked as any scene's.
#include "engine/scene_template.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <set>

#include "engine/scene_file.h"

namespace hj {
using nlohmann::json;

namespace {

// Deeper JSON than this in a template's objects is refused rather than walked.
constexpr int kMaxValueDepth = 128;

// For messages only. A new type must also go into the known set in ReadTemplate, into OfType and
// into Expected.
const char* const kTypes = "string, int, number, bool, vector, colour";

[[noreturn]] void Fail(const std::string& file, const std::string& pointer, const std::string& what) {
  throw SceneError(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

// The casts to unsigned char matter: std::isalpha and std::isalnum are undefined for a negative
// char, which a UTF-8 byte can be.
bool IsName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool OfType(const std::string& type, const json& v) {
  if (type == "string") return v.is_string();
  // The unsigned test comes first because get<long long> would wrap a huge value:
  // 18446744073709551615 would turn into -1 and pass the range check.
  if (type == "int")
    return v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT_MAX) &&
           v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
  if (type == "number") return FitsFloat(v);
  if (type == "bool") return v.is_boolean();
  if (type == "vector") {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) return false;
    for (const auto& e : v)
      if (!FitsFloat(e)) return false;
    return true;
  }
  if (type == "colour") return IsColorValue(v);
  return false;
}

// Any type not listed falls through to "a string", so callers pass only types that ReadTemplate
// has accepted.
std::string Expected(const std::string& type) {
  if (type == "int") return "an int";
  if (type == "number") return "a number";
  if (type == "bool") return "true or false";
  if (type == "vector") return "[x, y] or [x, y, z]";
  if (type == "colour") return "a colour ([r, g, b, a] from 0 to 1 or \"#rrggbb\")";
  return "a string";
}

std::string NamesOf(const TemplateSource& t) {
  if (t.parameters.empty()) return "it takes none";
  std::string out = "it takes ";
  for (std::size_t i = 0; i < t.parameters.size(); ++i) out += (i ? ", " : "") + t.parameters[i].name;
  return out;
}

// The non-const overload lets Reader count uses on the parameter it finds. The pointer goes into
// the vector, so it holds only while no parameter is added.
TemplateSource::Parameter* FindParameter(TemplateSource& t, const std::string& n) {
  for (auto& p : t.parameters)
    if (p.name == n) return &p;
  return nullptr;
}
const TemplateSource::Parameter* FindParameter(const TemplateSource& t, const std::string& n) {
  for (const auto& p : t.parameters)
    if (p.name == n) return &p;
  return nullptr;
}

// One "$" reference in a string: the whole string ("$name"), a part
// ("${name}"), or a "$" written as "$$".
struct Piece {
  std::string text;  // literal text, or the parameter's name
  bool parameter = false;
};

// Splits s into text and references. `whole` is set when s is exactly
// "$name", which stands for a value of any type. Returns an error text, or
// empty when s reads well.
std::string Split(const std::string& s, std::vector<Piece>& out, bool& whole) {
  whole = false;
  out.clear();
  // "$size" becomes one parameter piece with whole set, while "$size-2" is refused because the
  // rest is not a name. "$$size" is left to the loop below and reads as the text "$size".
  if (s.size() > 1 && s[0] == '$' && s[1] != '$' && s[1] != '{') {
    if (!IsName(s.substr(1)))
      return "\"$name\" stands for a whole value; inside a string write \"${name}\" (and \"$$\" for a $)";
    out.push_back({s.substr(1), true});
    whole = true;
    return {};
  }
  // Literal text gathers here until a reference ends it: "Item ${n}!" gives the text "Item ", the
  // parameter n and the text "!".
  std::string text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '$') {
      text += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '$') {
      text += '$';
      ++i;
      continue;
    }
    // The tests run in this order for a reason: once "{" is known to follow the "$", a "}" found
    // can be no nearer than i + 2, so the length given to substr cannot go below zero.
    const auto close = s.find('}', i);
    if (i + 1 >= s.size() || s[i + 1] != '{' || close == std::string::npos || !IsName(s.substr(i + 2, close - i - 2)))
      return "expected \"${name}\" inside a string (and \"$$\" for a $)";
    if (!text.empty()) out.push_back({std::move(text), false});
    text.clear();
    out.push_back({s.substr(i + 2, close - i - 2), true});
    // Continues at the closing brace; the loop's ++i then steps past it.
    i = close;
  }
  // An empty input still yields one empty literal, so a successful split has at least one piece.
  if (!text.empty() || out.empty()) out.push_back({std::move(text), false});
  return {};
}

// Walks a template's objects: every reference names a parameter (one inside
// a string a string or an int), and every "use" in a list of objects is kept.
struct Reader {
  // Not const: the walk adds to each parameter's uses and to the list of templates used.
  TemplateSource& t;

  // Only values are searched for references. Object keys are never split, and Fill copies them
  // unchanged too.
  void Value(const json& v, const std::string& p, int depth) {
    if (depth > kMaxValueDepth) Fail(t.file, p, "values nest too deep in a template");
    if (v.is_string()) {
      // Without parameters a "$" is plain text, and Instantiate returns such objects unfilled to
      // match.
      if (!t.withParameters) return;
      std::vector<Piece> pieces;
      bool whole = false;
      if (auto e = Split(v.get_ref<const std::string&>(), pieces, whole); !e.empty()) Fail(t.file, p, e);
      for (const auto& piece : pieces) {
        if (!piece.parameter) continue;
        auto* param = FindParameter(t, piece.text);
        if (!param)
          Fail(t.file, p, "template \"" + t.name + "\" has no parameter \"" + piece.text + "\" (" + NamesOf(t) + ")");
        // A whole "$name" may take any type because Fill puts the JSON value itself there; inside
        // a string the value has to be written as text.
        if (!whole && param->type != "string" && param->type != "int")
          Fail(t.file, p, "parameter \"" + piece.text + "\" is " + Expected(param->type) +
                              "; only a string or an int can stand inside a string");
        // Counts places, not strings: "${n}-${n}" adds 2. Instantiate multiplies by this for the
        // size, and ReadTemplate refuses a parameter left at 0.
        ++param->uses;
      }
    } else if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) Value(v[i], p + "/" + std::to_string(i), depth + 1);
    } else if (v.is_object()) {
      for (const auto& [k, e] : v.items()) Value(e, p + "/" + k, depth + 1);
    }
  }

  void Objects(const json& list, const std::string& p, int depth) {
    for (std::size_t i = 0; i < list.size(); ++i) Object(list[i], p + "/" + std::to_string(i), depth);
  }

  void Object(const json& o, const std::string& p, int depth) {
    if (depth > kMaxValueDepth) Fail(t.file, p, "objects nest too deep in a template");
    if (!o.is_object()) return;  // refused with its path when the objects are read
    // A "$" is refused in the name so that CheckTemplateUses can follow uses before any parameter
    // has a value.
    if (auto u = o.find("use"); u != o.end()) {
      if (!u->is_string() || u->get_ref<const std::string&>().find('$') != std::string::npos)
        Fail(t.file, p + "/use", "expected the name of a template, written out");
      t.uses.push_back({u->get<std::string>(), p + "/use"});
    }
    // The values under "with" go through Value like any other, so a template can hand its own
    // parameter on: {"use": "Inner", "with": {"n": "$n"}}. Children that are not a list also go
    // there.
    for (const auto& [k, e] : o.items()) {
      if (k == "children" && e.is_array())
        Objects(e, p + "/children", depth + 1);
      else if (k != "use")
        Value(e, p + "/" + k, depth + 1);
    }
  }
};

// Fills in a value: references by the parameters' values.
json Fill(const json& v, const std::map<std::string, const json*>& values) {
  // Needs an entry in values for every parameter, which Instantiate ensures, since at() throws
  // otherwise. Recursion has no depth check of its own because Reader has already bounded the
  // nesting.
  if (v.is_string()) {
    std::vector<Piece> pieces;
    bool whole = false;
    Split(v.get_ref<const std::string&>(), pieces, whole);  // read well: checked when the template was read
    // Returns the value with its type: with size = 3, "$size" becomes the number 3, not the string
    // "3". The value is not searched again, so a "$" in it stays.
    if (whole) return *values.at(pieces[0].text);
    std::string out;
    for (const auto& piece : pieces) {
      if (!piece.parameter) {
        out += piece.text;
        continue;
      }
      const json& x = *values.at(piece.text);
      // A string goes in without the quotes dump() would add; an int 3 is written as 3.
      out += x.is_string() ? x.get<std::string>() : x.dump();
    }
    return out;
  }
  if (v.is_array()) {
    json out = json::array();
    for (const auto& e : v) out.push_back(Fill(e, values));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    for (const auto& [k, e] : v.items()) out[k] = Fill(e, values);
    return out;
  }
  return v;
}

}  // namespace

std::shared_ptr<const TemplateSource> ReadTemplate(const json& t, const std::string& name, const std::string& file,
                                                   const std::string& pointer) {
  auto out = std::make_shared<TemplateSource>();
  out->name = name;
  out->file = file;
  out->pointer = pointer;
  if (!t.is_object()) Fail(file, pointer, "expected a template: an object, or {\"parameters\": {...}, \"objects\": [...]}");
  // Either key is enough to choose the form with parameters. An object with neither is itself the
  // single object of the template.
  out->withParameters = t.contains("parameters") || t.contains("objects");
  if (!out->withParameters) {
    out->objects = json::array({t});
  } else {
    for (const auto& [k, v] : t.items()) {
      const std::string kp = pointer + "/" + k;
      if (k == "parameters") {
        if (!v.is_object()) Fail(file, kp, "expected an object of parameters {\"name\": \"type\"}");
        for (const auto& [pn, pv] : v.items()) {
          const std::string pp = kp + "/" + pn;
          if (!IsName(pn)) Fail(file, pp, "a parameter's name is letters, digits and _, not starting with a digit");
          TemplateSource::Parameter param{pn, {}, std::nullopt};
          // A type may be given bare, "int", or as {"type": "int", "default": 1}; only the second
          // form can make the parameter optional.
          if (pv.is_string()) {
            param.type = pv.get<std::string>();
          } else if (pv.is_object() && pv.contains("type") && pv["type"].is_string()) {
            param.type = pv["type"].get<std::string>();
            for (const auto& [dk, dv] : pv.items()) {
              if (dk == "default")
                param.fallback = dv;
              else if (dk != "type")
                Fail(file, pp + "/" + dk, "unknown key of a parameter (expected type, default)");
            }
          } else {
            Fail(file, pp, std::string("expected a parameter's type (") + kTypes + "), or {\"type\": ..., \"default\": ...}");
          }
          static const std::set<std::string> known{"string", "int", "number", "bool", "vector", "colour"};
          // Checked before the default, so that OfType and Expected below get a type they know.
          if (!known.count(param.type))
            Fail(file, pp, "unknown parameter type \"" + param.type + "\" (expected " + kTypes + ")");
          if (param.fallback && !OfType(param.type, *param.fallback))
            Fail(file, pp + "/default", "expected " + Expected(param.type) + ", got " + ShortJson(*param.fallback));
          out->parameters.push_back(std::move(param));
        }
      } else if (k == "objects") {
        if (!v.is_array() || v.empty()) Fail(file, kp, "expected a list of one or more objects");
        out->objects = v;
      } else if (k != "comment") {
        Fail(file, kp, "unknown key of a template with parameters (expected parameters, objects)");
      }
    }
    if (!t.contains("objects")) Fail(file, pointer + "/objects", "expected a list of one or more objects");
  }
  // The walk waits until all keys are read: nlohmann::json iterates keys in sorted order, so
  // "objects" comes before "parameters" and its references could not be looked up yet.
  Reader reader{*out};
  if (out->withParameters)
    reader.Objects(out->objects, pointer + "/objects", 0);
  else
    reader.Object(t, pointer, 0);
  for (const auto& p : out->parameters)
    if (p.uses == 0)
      Fail(file, pointer + "/parameters/" + p.name, "parameter \"" + p.name + "\" is not used by the template's objects");
  // Measured with the references still unfilled; Instantiate adds the size of the values.
  out->bytes = out->objects.dump().size();
  return out;
}

// Walks depth first from each of the scene's own templates; shared ones are checked as far as
// those reach them.
void CheckTemplateUses(const TemplateSources& own, const TemplateSources* shared) {
  auto find = [&](const TemplateSource& from, const std::string& n) -> const TemplateSource* {
    // A shared template sees only the shared ones; a scene's own sees its own first.
    const auto mine = shared ? shared->find(from.name) : TemplateSources::const_iterator{};
    // Compared by address, since a scene's own template may have the same name as a shared one.
    const bool fromShared = shared && mine != shared->end() && mine->second.get() == &from;
    if (!fromShared)
      if (auto it = own.find(n); it != own.end()) return it->second.get();
    if (shared)
      if (auto it = shared->find(n); it != shared->end()) return it->second.get();
    return nullptr;
  };
  // Follows uses from each template, the path so far in `path`; a name met
  // again on the path is a template that uses itself.
  std::vector<const TemplateSource*> path;
  // Templates whose uses have all been followed; one used by several others is walked once.
  std::set<const TemplateSource*> done;
  // The lambda is handed to itself as self because it cannot name itself in its own body.
  auto visit = [&](auto&& self, const TemplateSource& t) -> void {
    if (done.count(&t)) return;
    if (static_cast<int>(path.size()) >= kMaxTemplateNesting)
      Fail(path.front()->file, path.front()->pointer,
           "templates use templates at most " + std::to_string(kMaxTemplateNesting) + " deep");
    path.push_back(&t);
    for (const auto& u : t.uses) {
      const TemplateSource* next = find(t, u.name);
      if (!next) Fail(t.file, u.pointer, "no template named \"" + u.name + "\" in this file or the shared file");
      // The chain starts where the repeated template lies, not at the start of the path: with A,
      // B, C on the path and C using B, the message shows B -> C -> B.
      for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == next) {
          std::string chain;
          for (std::size_t j = i; j < path.size(); ++j) chain += path[j]->name + " -> ";
          Fail(t.file, u.pointer, "template \"" + next->name + "\" uses itself (" + chain + next->name + ")");
        }
      self(self, *next);
    }
    path.pop_back();
    done.insert(&t);
  };
  for (const auto& [_, t] : own) visit(visit, *t);
}

json Instantiate(const TemplateSource& t, const json& with, const std::string& file, const std::string& pointer,
                 std::size_t& budget) {
  const std::string wp = pointer + "/with";
  if (!with.is_object()) Fail(file, wp, "expected an object of parameter values {\"name\": value}");
  // Holds pointers into `with` and into the template's defaults, with no copies; both outlive the
  // call to Fill.
  std::map<std::string, const json*> values;
  for (const auto& [k, v] : with.items()) {
    const auto* param = FindParameter(t, k);
    if (!param) Fail(file, wp + "/" + k, "template \"" + t.name + "\" has no parameter \"" + k + "\" (" + NamesOf(t) + ")");
    if (!OfType(param->type, v))
      Fail(file, wp + "/" + k,
           "expected " + Expected(param->type) + " for parameter \"" + k + "\" of template \"" + t.name + "\", got " +
               ShortJson(v));
    values[k] = &v;
  }
  // Counts an upper estimate, as the references stay in t.bytes: 200 bytes of objects with a
  // 12-byte value used 3 times count as 236.
  std::size_t bytes = t.bytes;
  for (const auto& p : t.parameters) {
    if (!values.count(p.name)) {
      if (!p.fallback) Fail(file, wp, "template \"" + t.name + "\" needs the parameter \"" + p.name + "\"");
      values[p.name] = &*p.fallback;
    }
    bytes += p.uses * values[p.name]->dump().size();
  }
  // Tested before Fill, so a result too large is never built, and the unsigned subtraction below
  // cannot wrap. The budget is the caller's variable, so successive uses draw on the same amount.
  if (bytes > budget)
    Fail(file, pointer, "the scene's templates add more than " + std::to_string(kMaxTemplateBytes >> 20) +
                            " MiB of objects");
  budget -= bytes;
  // A "use" among the objects comes back still as a "use", with its values filled in but not
  // expanded here.
  return t.withParameters ? Fill(t.objects, values) : t.objects;
}

}  // namespace hj
