#pragma once
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "platform/resources.h"

namespace hj {

class ResourceDecoder;

enum class ResourceKind { Sprite, Texture, AudioClip };

// The packaged store: "Folder/name" paths, no extension, letter case
// ignored, confined to the root. A decoded picture or clip is shared by
// everyone who holds it, and the most recently used ones are kept up to a
// byte budget that counts them all, held or not; callers get fresh
// Texture/Sprite wrappers around them.
class ResourceStore {
 public:
  // The budget keeps a 90-picture letter board and its background warm
  // between visits without holding the whole store.
  static constexpr std::size_t kDefaultCacheBytes = 32u << 20;
  explicit ResourceStore(std::filesystem::path root, ResourceDecoder* decoder = nullptr,
                         std::size_t cacheBytes = kDefaultCacheBytes);

  const std::filesystem::path& root() const { return root_; }
  // The file a path names for that kind, or nothing.
  std::optional<std::filesystem::path> Resolve(std::string_view path, ResourceKind kind) const;

  SpritePtr LoadSprite(const std::string& path);
  TexturePtr LoadTexture(const std::string& path);
  AudioClipPtr LoadAudioClip(const std::string& path);

  void SetDecoder(ResourceDecoder* d) { decoder_ = d; }
  // Bytes of decoded pictures and samples the budget holds now.
  std::size_t keptBytes() const { return keptBytes_; }
  // Told once about each file that does not decode (the debug log).
  void SetFailureReporter(std::function<void(const std::string&)> f) { onFailure_ = std::move(f); }

 private:
  std::shared_ptr<const ImageData> LoadImage(const std::string& path);
  // Resolve, and one debug line for each path that names an entry the
  // store will not read.
  std::optional<std::filesystem::path> Find(const std::string& path, ResourceKind kind);
  // Why a path that resolves to nothing names an entry that is refused (a
  // folder, a device, a link out of the store); empty when it names nothing.
  std::string Refused(std::string_view path, ResourceKind kind) const;
  // Actual entry names of a folder, keyed by their lower-case form.
  const std::unordered_map<std::string, std::string>& Listing(const std::filesystem::path& dir) const;
  // Keeps a decoded resource as the most recently used, dropping the
  // least recently used ones beyond the budget (at least one is kept).
  void Keep(const std::string& key, std::shared_ptr<const void> held, std::size_t bytes);
  bool Inside(const std::filesystem::path& p) const;

  std::filesystem::path root_;
  std::filesystem::path realRoot_;  // with links resolved; empty when the root does not exist
  ResourceDecoder* decoder_;
  mutable std::map<std::filesystem::path, std::unordered_map<std::string, std::string>> listings_;
  std::size_t cacheBytes_;
  std::size_t keptBytes_ = 0;
  // Everything decoded that someone may still hold, by file: never decoded twice while held.
  std::unordered_map<std::string, std::weak_ptr<const ImageData>> images_;
  std::unordered_map<std::string, std::weak_ptr<AudioClip>> clips_;
  struct Kept {
    std::string key;
    std::shared_ptr<const void> held;
    std::size_t bytes;
  };
  std::list<Kept> lru_;  // most recently used at the front
  std::unordered_map<std::string, std::list<Kept>::iterator> kept_;
  std::unordered_set<std::string> failed_;
  std::function<void(const std::string&)> onFailure_;
};

}  // namespace hj
