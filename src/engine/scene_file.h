#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene_template.h"
#include "platform/registry.h"

namespace hj {

// How deep objects may nest in a scene file (children of children ...).
inline constexpr int kMaxSceneDepth = 64;
// A scene or shared file larger than this is refused unread, as a replay is.
inline constexpr std::uintmax_t kMaxSceneFileBytes = 64u << 20;

// A scene file that cannot be used: the message names the file, the JSON
// path and what was expected.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BindingDesc {
  std::string target;     // object name; the button's own object when not given
  std::string component;  // registered type on it; found by the operation when not given
  std::string operation;
  OpArg argument;
  std::string pointer;    // JSON path, for messages
  nlohmann::json binding; // as written, to check the argument once the component is known
};

struct ComponentDesc {
  const ComponentType* type = nullptr;
  std::string pointer;  // JSON path of the component, for messages
  std::vector<std::pair<const FieldInfo*, nlohmann::json>> fields;
  std::vector<BindingDesc> onPress;
};

struct ObjectDesc {
  std::string name;
  std::string tag;
  bool active = true;
  Vector3 position{}, scale{1, 1, 1}, rotation{};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  std::string pointer;
};

struct ObjectTemplate {
  std::string name;
  std::string file;
  ObjectDesc root;
};

// Templates and GUI skins that several scene files use, by name, from one file.
struct SharedDefs {
  std::string file;
  std::map<std::string, Template> templates;  // those without parameters, to spawn
  TemplateSources sources;                     // every template as written, to use in place
  std::map<std::string, nlohmann::json> skins;  // checked, converted when a field takes one
};

struct SceneFile {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> objects;
  std::map<std::string, Template> templates;  // its own, then the shared ones
  std::map<std::string, nlohmann::json> skins;  // the shared ones
};

// Parses and checks a scene: every component, field, operation and type,
// and that every reference names an object (with the wanted component) or
// template of the same file. Throws SceneError.
SceneFile ParseScene(const nlohmann::json& doc, const std::string& name, const std::string& file,
                     const ComponentRegistry& registry, const SharedDefs* shared = nullptr);
// A scene or shared file's JSON, with the position of a syntax fault in
// the message. Throws SceneError.
nlohmann::json ReadSceneJson(const std::string& file);
SceneFile LoadSceneFile(const std::string& file, const ComponentRegistry& registry,
                        const SharedDefs* shared = nullptr);
// The shared file ({"templates": {...}, "skins": {...}}); throws SceneError.
SharedDefs ParseShared(const nlohmann::json& doc, const std::string& file, const ComponentRegistry& registry);

// Reads a build list file ({"scenes": ["HomeScene", ...]}) and every scene
// it names from the same folder at once (BuildList reads each when wanted), with the folder's shared.json when there is
// one, which is kept in `shared` when given (for a scene file loaded beside
// the list). Throws SceneError.
std::vector<SceneFile> LoadBuildList(const std::string& file, const ComponentRegistry& registry,
                                     SharedDefs* shared = nullptr);

// Converts a checked JSON value to a field value; resources are loaded from
// the store of the running world. References are resolved by the caller.
FieldValue ConvertValue(const FieldInfo& field, const nlohmann::json& v);

}  // namespace hj
