#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_file.h"

namespace hj {

// The scenes of the app in build order (index 0 is home), by name and file.
// A scene given whole (a test's, one built in code) is ready at once; one
// named by a build list file is read and checked the first time it is
// wanted, and kept. A file refused once stays refused, with its message.
class BuildList {
 public:
  struct Entry {
    std::string name;
    std::string file;
  };

  BuildList() = default;
  explicit BuildList(std::vector<SceneFile> scenes);

  // Reads a build list file ({"scenes": ["HomeScene", ...]}) and its
  // folder's shared.json, and checks that every scene it names is a file;
  // the scenes themselves are read when first wanted. Throws SceneError.
  static BuildList Read(const std::string& file, const ComponentRegistry& registry);

  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  const Entry& operator[](std::size_t i) const { return slots_[i].entry; }
  // The index of the scene of that name; -1 when there is none.
  int Find(const std::string& name) const;

  // The scene, read and checked now when it was not yet. Throws SceneError
  // (the same message each time for a refused file, which is read once).
  const SceneFile& Scene(std::size_t i);
  // The scene when it has been read; null before, and for a refused file.
  const SceneFile* Ready(std::size_t i) const { return slots_[i].scene.get(); }
  // The read scene whose file this is; null when none is.
  const SceneFile* ReadyByFile(const std::string& file) const;

  // Puts a scene in place of its namesake, or after the last; its index.
  std::size_t Put(SceneFile scene);

  // Reads and checks every scene not read yet, one at a time, keeping none
  // of them (each is read again when wanted): the message of every file
  // refused, which then stays refused.
  std::vector<std::string> CheckUnread();

  // Every scene, each read now where it was not: for those who want the
  // whole list checked at once. Throws the first SceneError.
  std::vector<SceneFile> TakeScenes() &&;

  // The templates and skins of the list's folder, for a scene file read beside it.
  const SharedDefs* shared() const { return shared_.get(); }

 private:
  struct Slot {
    Entry entry;
    std::unique_ptr<SceneFile> scene;
    std::string error;  // why the file was refused
  };
  SceneFile ReadScene(const Slot& slot) const;

  std::vector<Slot> slots_;
  std::shared_ptr<const SharedDefs> shared_;
  const ComponentRegistry* registry_ = nullptr;
};

}  // namespace hj
