#include "engine/build_list.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace hj {

BuildList::BuildList(std::vector<SceneFile> scenes) {
  slots_.reserve(scenes.size());
  for (auto& s : scenes) {
    Slot slot;
    slot.entry = {s.name, s.file};
    slot.scene = std::make_unique<SceneFile>(std::move(s));
    slots_.push_back(std::move(slot));
  }
}

BuildList BuildList::Read(const std::string& file, const ComponentRegistry& registry) {
  const nlohmann::json doc = ReadSceneJson(file);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw SceneError(file + ": /scenes: expected a list of scene names");
  BuildList out;
  out.registry_ = &registry;
  const auto dir = std::filesystem::path(file).parent_path();
  // Templates and skins that several scenes use live in one file beside the list.
  std::error_code ec;
  if (std::filesystem::is_regular_file(dir / "shared.json", ec)) {
    const std::string sharedFile = (dir / "shared.json").string();
    out.shared_ = std::make_shared<const SharedDefs>(ParseShared(ReadSceneJson(sharedFile), sharedFile, registry));
  }
  std::set<std::string> seen;
  const auto& names = doc["scenes"];
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto& n = names[i];
    if (!n.is_string() || n.get<std::string>().empty())
      throw SceneError(file + ": /scenes/" + std::to_string(i) + ": expected a scene name");
    std::string name = n.get<std::string>();
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      throw SceneError(file + ": /scenes/" + std::to_string(i) + ": expected a plain scene name, got \"" + name + "\"");
    if (!seen.insert(name).second)
      throw SceneError(file + ": /scenes/" + std::to_string(i) + ": scene \"" + name + "\" is listed twice");
    std::string sceneFile = (dir / (name + ".json")).string();
    // A missing scene is said at once, as a refused one would be when read.
    if (!std::filesystem::is_regular_file(sceneFile, ec)) throw SceneError(sceneFile + ": not a readable file");
    Slot slot;
    slot.entry = {std::move(name), std::move(sceneFile)};
    out.slots_.push_back(std::move(slot));
  }
  if (out.slots_.empty()) throw SceneError(file + ": /scenes: the build list needs at least the home scene");
  return out;
}

int BuildList::Find(const std::string& name) const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].entry.name == name) return static_cast<int>(i);
  return -1;
}

SceneFile BuildList::ReadScene(const Slot& slot) const {
  SceneFile scene = LoadSceneFile(slot.entry.file, *registry_, shared_.get());
  scene.name = slot.entry.name;
  return scene;
}

const SceneFile& BuildList::Scene(std::size_t i) {
  Slot& slot = slots_.at(i);
  if (slot.scene) return *slot.scene;
  if (!slot.error.empty()) throw SceneError(slot.error);
  try {
    slot.scene = std::make_unique<SceneFile>(ReadScene(slot));
  } catch (const SceneError& e) {
    slot.error = e.what();
    throw;
  }
  return *slot.scene;
}

const SceneFile* BuildList::ReadyByFile(const std::string& file) const {
  for (const auto& slot : slots_)
    if (slot.scene && slot.entry.file == file) return slot.scene.get();
  return nullptr;
}

std::size_t BuildList::Put(SceneFile scene) {
  Slot slot;
  slot.entry = {scene.name, scene.file};
  slot.scene = std::make_unique<SceneFile>(std::move(scene));
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].entry.name == slot.entry.name) {
      slots_[i] = std::move(slot);
      return i;
    }
  slots_.push_back(std::move(slot));
  return slots_.size() - 1;
}

std::vector<SceneFile> BuildList::TakeScenes() && {
  std::vector<SceneFile> out;
  out.reserve(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Scene(i);
    out.push_back(std::move(*slots_[i].scene));
  }
  slots_.clear();
  return out;
}

std::vector<SceneFile> LoadBuildList(const std::string& file, const ComponentRegistry& registry,
                                     SharedDefs* sharedOut) {
  BuildList list = BuildList::Read(file, registry);
  if (sharedOut && list.shared()) *sharedOut = *list.shared();
  return std::move(list).TakeScenes();
}

std::vector<std::string> BuildList::CheckUnread() {
  std::vector<std::string> refused;
  for (auto& slot : slots_) {
    if (slot.scene || !slot.error.empty()) continue;
    try {
      (void)ReadScene(slot);
    } catch (const SceneError& e) {
      slot.error = e.what();
      refused.push_back(slot.error);
    }
  }
  return refused;
}

}  // namespace hj
