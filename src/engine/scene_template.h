#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hj {

// How deep templates may use templates (a chain longer than this is refused
// rather than followed).
inline constexpr int kMaxTemplateNesting = 32;
// How much JSON the templates of one scene may add, in all: a template that
// uses another many times over would otherwise grow a scene without bound.
// The largest bundled scene is some 70 KiB written out flat.
inline constexpr std::size_t kMaxTemplateBytes = 4u << 20;

// A template as written in a "templates" section. Written as one object it is
// used as it stands (and can be spawned by a field); written as
// {"parameters": {...}, "objects": [...]} its objects' JSON holds "$name" for
// a whole value and "${name}" inside a string, filled in where a scene uses
// it: {"use": "Name", "with": {"name": value}}.
struct TemplateSource {
  struct Parameter {
    std::string name;
    std::string type;  // string, int, number, bool, vector, colour
    std::optional<nlohmann::json> fallback;  // its "default"; without one the parameter must be given
    std::size_t uses = 0;  // places in the objects that stand for it
  };
  struct Use {
    std::string name;
    std::string pointer;
  };
  std::string name;
  std::string file;
  std::string pointer;  // of the template in its file
  bool withParameters = false;
  std::vector<Parameter> parameters;
  nlohmann::json objects;  // a list
  std::size_t bytes = 0;   // of its objects written out: what one use adds to the scene, before values
  std::vector<Use> uses;   // templates its objects use, in order
};
using TemplateSources = std::map<std::string, std::shared_ptr<const TemplateSource>>;

// Reads one named entry of a "templates" section: its parameters, and that
// every "$" in its objects names one of them. Throws SceneError.
std::shared_ptr<const TemplateSource> ReadTemplate(const nlohmann::json& t, const std::string& name,
                                                   const std::string& file, const std::string& pointer);

// Refuses, in `own`, a template that uses one found neither there nor in
// `shared`, and one that uses itself, directly or through others. Throws
// SceneError.
void CheckTemplateUses(const TemplateSources& own, const TemplateSources* shared);

// The objects of `t` with the parameters of a use filled in. Each value given
// must be a parameter of its type, and each parameter without a default
// given; the message names `file` and the use's `pointer`. `budget` is what
// the scene may still grow by, in bytes of JSON (kMaxTemplateBytes to start
// with); a use that would pass it is refused. Throws SceneError.
nlohmann::json Instantiate(const TemplateSource& t, const nlohmann::json& with, const std::string& file,
                           const std::string& pointer, std::size_t& budget);

// Shared with the scene-file checker: a value cut short for a message, and
// the checks of a number and a colour.
std::string ShortJson(const nlohmann::json& v);
bool FitsFloat(const nlohmann::json& v);
bool IsColorValue(const nlohmann::json& v);

}  // namespace hj
