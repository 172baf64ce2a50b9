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
// ignored, confined to the root. Decoded pictures and clips are cached up to
// a byte budget; callers get fresh Texture/Sprite wrappers around them.
class ResourceStore {
 public:
  explicit ResourceStore(std::filesystem::path root, ResourceDecoder* decoder = nullptr,
                         std::size_t cacheBytes = 96u << 20);

  const std::filesystem::path& root() const { return root_; }
  // The file a path names for that kind, or nothing.
  std::optional<std::filesystem::path> Resolve(std::string_view path, ResourceKind kind) const;

  SpritePtr LoadSprite(const std::string& path);
  TexturePtr LoadTexture(const std::string& path);
  AudioClipPtr LoadAudioClip(const std::string& path);

  void SetDecoder(ResourceDecoder* d) { decoder_ = d; }
  // Told once about each file that does not decode (the debug log).
  void SetFailureReporter(std::function<void(const std::string&)> f) { onFailure_ = std::move(f); }

 private:
  std::shared_ptr<const ImageData> LoadImage(const std::string& path);
  // Actual entry names of a folder, keyed by their lower-case form.
  const std::unordered_map<std::string, std::string>& Listing(const std::filesystem::path& dir) const;
  void Remember(const std::string& key, std::size_t bytes);
  bool Inside(const std::filesystem::path& p) const;

  std::filesystem::path root_;
  std::filesystem::path realRoot_;  // with links resolved; empty when the root does not exist
  ResourceDecoder* decoder_;
  mutable std::map<std::filesystem::path, std::unordered_map<std::string, std::string>> listings_;
  std::size_t cacheBytes_;
  std::size_t cachedBytes_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const ImageData>> images_;
  std::unordered_map<std::string, AudioClipPtr> clips_;
  std::list<std::pair<std::string, std::size_t>> lru_;  // newest at the front
  std::unordered_set<std::string> failed_;
  std::function<void(const std::string&)> onFailure_;
};

}  // namespace hj
