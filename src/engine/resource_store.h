#pragma once
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/resources.h"

namespace hj {

class ResourceDecoder;

enum class ResourceKind { Sprite, Texture, AudioClip };

// The packaged store: "Folder/name" paths, no extension, letter case
// ignored, confined to the root. A picture is known by the size its header
// gives from when it is first asked for, for the rest of the run; its pixels
// are decoded when first read (drawn), shared by all who read them and
// decoded again after they have been let go.
// A clip's samples are shared while anyone holds the clip. On top of that the
// most recently used pixels and samples are kept up to a byte budget, so
// what was just drawn or played is at hand; callers get fresh Texture/Sprite
// wrappers around them. A picture that decodes to more than kRowsFromBytes
// (a background) is never kept so: where it is drawn at another size its
// rows are read from the file as the copy is made, and its whole decoded
// copy, where one is needed, lives only while it is used.
//
// Overlay folders (a teacher's own recordings and pictures) are searched
// first, in order, under the same rules: a file there replaces the store's
// of the same path and name. One that does not decode is skipped, with one
// debug line, and the next folder's file is used (a picture whose header
// reads but whose pixels do not is drawn as nothing, said once).
class ResourceStore {
 public:
  // About one full-screen background: pictures drawn at a smaller size are
  // kept at that size by the device, so the way back to a board of small
  // pictures decodes none of them again.
  static constexpr std::size_t kDefaultKeptBytes = 6u << 20;
  explicit ResourceStore(std::filesystem::path root, ResourceDecoder* decoder = nullptr,
                         std::size_t keptBytes = kDefaultKeptBytes);
  ~ResourceStore();
  ResourceStore(const ResourceStore&) = delete;
  ResourceStore& operator=(const ResourceStore&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void SetOverlays(std::vector<std::filesystem::path> folders);
  const std::vector<std::filesystem::path>& overlays() const { return overlays_; }
  void SetDebugLog(std::function<void(const std::string&)> log) { debugLog_ = std::move(log); }

  // The file a path names for that kind, or nothing: an overlay's first, then the store's.
  std::optional<std::filesystem::path> Resolve(std::string_view path, ResourceKind kind) const;

  SpritePtr LoadSprite(const std::string& path);
  TexturePtr LoadTexture(const std::string& path);
  AudioClipPtr LoadAudioClip(const std::string& path);

  // A little over a 512 x 512 picture: the pictures of boards and items stay
  // whole, backgrounds are read by rows.
  static constexpr std::size_t kRowsFromBytes = 2u << 20;
  void SetRowsFrom(std::size_t bytes) { rowsFrom_ = bytes; }

  void SetDecoder(ResourceDecoder* d);
  // Bytes of decoded pictures and samples kept for reuse now (held elsewhere or not).
  std::size_t keptBytes() const { return keptBytes_; }
 private:
  std::shared_ptr<const ImageData> LoadImage(const std::string& path);
  // Whether a picture's whole decoded copy of that many bytes is kept for
  // reuse; bigger ones are read row by row where they are drawn at another size.
  bool KeptWhole(std::size_t bytes) const { return bytes <= rowsFrom_; }
  struct Candidate {
    std::filesystem::path file;
    bool overlay;
  };
  // The files a path names in each folder that holds one: overlays first, the store last.
  std::vector<Candidate> Candidates(std::string_view path, ResourceKind kind) const;
  std::optional<std::filesystem::path> ResolveIn(const std::filesystem::path& root, std::string_view path,
                                                 ResourceKind kind) const;
  // An overlay file that would not decode: said once, then passed over.
  bool Undecodable(const std::filesystem::path& file, bool decoded, bool overlay);
  // An entry that names a path but is not read (a folder, a link out): said once.
  void Refused(const std::filesystem::path& entry, const char* why) const;
  // Actual entry names of a folder, keyed by their lower-case form.
  const std::unordered_map<std::string, std::string>& Listing(const std::filesystem::path& dir) const;
  // Puts an entry first among those kept, then lets go of the least
  // recently used beyond the budget (the newest always stays).
  void Keep(const std::string& key, std::shared_ptr<const void> item, std::size_t bytes);
  // No longer keeps an entry (a picture whose drawn copy stands in for it).
  void Unkeep(const std::string& key);

  std::filesystem::path root_;
  std::vector<std::filesystem::path> overlays_;
  std::function<void(const std::string&)> debugLog_;
  std::unordered_set<std::string> undecodable_;
  mutable std::unordered_set<std::string> refused_;
  ResourceDecoder* decoder_;
  // What a picture decodes again through; forgotten when the store goes.
  struct Reader {
    ResourceDecoder* decoder;
    ResourceStore* store;
  };
  std::shared_ptr<Reader> reader_;
  mutable std::map<std::filesystem::path, std::unordered_map<std::string, std::string>> listings_;
  std::size_t budget_;
  std::size_t rowsFrom_ = kRowsFromBytes;
  std::size_t keptBytes_ = 0;
  // Every picture decoded in the run, by file (a size and a way to decode it).
  std::unordered_map<std::string, std::shared_ptr<const ImageData>> images_;
  // Every clip decoded and still held somewhere, by file.
  std::unordered_map<std::string, std::weak_ptr<AudioClip>> clips_;
  struct Kept {
    std::string key;
    std::shared_ptr<const void> item;
    std::size_t bytes;
  };
  std::list<Kept> kept_;  // newest at the front
  std::unordered_map<std::string, std::list<Kept>::iterator> keptAt_;
};

}  // namespace hj
