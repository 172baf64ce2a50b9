#include "engine/resource_store.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/device.h"

namespace hj {
namespace fs = std::filesystem;

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}
}  // namespace

ResourceStore::ResourceStore(fs::path root, ResourceDecoder* decoder, std::size_t cacheBytes)
    : root_(std::move(root)), decoder_(decoder), cacheBytes_(cacheBytes) {
  std::error_code ec;
  realRoot_ = fs::canonical(root_, ec);
  if (ec) realRoot_.clear();
}

bool ResourceStore::Inside(const fs::path& p) const {
  // Symbolic links are followed only while their target stays in the store.
  if (realRoot_.empty()) return false;
  std::error_code ec;
  fs::path real = fs::canonical(p, ec);
  if (ec) return false;  // a loop, a dangling link, a vanished file
  auto r = realRoot_.begin(), q = real.begin();
  for (; r != realRoot_.end(); ++r, ++q)
    if (q == real.end() || *q != *r) return false;
  return true;
}

const std::unordered_map<std::string, std::string>& ResourceStore::Listing(const fs::path& dir) const {
  auto it = listings_.find(dir);
  if (it != listings_.end()) return it->second;
  std::unordered_map<std::string, std::string> names;
  std::error_code ec;
  if (Inside(dir))
    for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec))
      names.emplace(Lower(d->path().filename().string()), d->path().filename().string());
  return listings_.emplace(dir, std::move(names)).first->second;
}

std::optional<fs::path> ResourceStore::Resolve(std::string_view path, ResourceKind kind) const {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return std::nullopt;
  fs::path current = root_;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    bool last = slash == std::string_view::npos;
    std::string_view segment = path.substr(start, last ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    const auto& names = Listing(current);
    if (last) {
      static const char* const kPictureExt[] = {".png"};
      static const char* const kSoundExt[] = {".wav", ".ogg"};
      auto try_ext = [&](auto& exts) -> std::optional<fs::path> {
        for (const char* ext : exts) {
          auto f = names.find(Lower(segment) + ext);
          std::error_code ec;
          // Only a regular file inside the store: never a folder, a pipe or a device.
          if (f != names.end() && fs::is_regular_file(current / f->second, ec) && Inside(current / f->second))
            return current / f->second;
        }
        return std::nullopt;
      };
      return kind == ResourceKind::AudioClip ? try_ext(kSoundExt) : try_ext(kPictureExt);
    }
    auto f = names.find(Lower(segment));
    if (f == names.end()) return std::nullopt;
    current /= f->second;
    start = slash + 1;
  }
}

std::string ResourceStore::Refused(std::string_view path, ResourceKind kind) const {
  fs::path current = root_;
  std::size_t start = 0;
  while (true) {
    if (current != root_ && !Inside(current)) return "a folder outside the store";
    std::size_t slash = path.find('/', start);
    bool last = slash == std::string_view::npos;
    std::string_view segment = path.substr(start, last ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return "";
    const auto& names = Listing(current);
    if (!last) {
      auto f = names.find(Lower(segment));
      if (f == names.end()) return "";
      current /= f->second;
      start = slash + 1;
      continue;
    }
    for (const char* ext : kind == ResourceKind::AudioClip ? std::vector<const char*>{".wav", ".ogg"}
                                                           : std::vector<const char*>{".png"}) {
      auto f = names.find(Lower(segment) + ext);
      if (f == names.end()) continue;
      std::error_code ec;
      if (!fs::is_regular_file(current / f->second, ec)) return "not a regular file";
      if (!Inside(current / f->second)) return "a link out of the store";
    }
    return "";
  }
}

std::optional<fs::path> ResourceStore::Find(const std::string& path, ResourceKind kind) {
  auto file = Resolve(path, kind);
  // A path that names nothing is silent; one that names what the store
  // will not read is said once.
  if (!file && failed_.insert("refused:" + path).second && onFailure_)
    if (std::string why = Refused(path, kind); !why.empty())
      onFailure_(std::string(kind == ResourceKind::AudioClip ? "sound" : "picture") + " refused (" + why +
                 "), skipped: " + path);
  return file;
}

void ResourceStore::Keep(const std::string& key, std::shared_ptr<const void> held, std::size_t bytes) {
  if (auto it = kept_.find(key); it != kept_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    return;
  }
  lru_.push_front({key, std::move(held), bytes});
  kept_[key] = lru_.begin();
  keptBytes_ += bytes;
  while (keptBytes_ > cacheBytes_ && lru_.size() > 1) {
    Kept& old = lru_.back();
    keptBytes_ -= old.bytes;
    kept_.erase(old.key);
    std::string oldKey = std::move(old.key);
    lru_.pop_back();
    // No one else holds it: forget it entirely.
    if (auto i = images_.find(oldKey); i != images_.end() && i->second.expired()) images_.erase(i);
    if (auto c = clips_.find(oldKey); c != clips_.end() && c->second.expired()) clips_.erase(c);
  }
}

std::shared_ptr<const ImageData> ResourceStore::LoadImage(const std::string& path) {
  auto file = Find(path, ResourceKind::Texture);
  if (!file || !decoder_) return nullptr;
  std::string key = file->string();
  if (auto it = images_.find(key); it != images_.end()) {
    if (auto img = it->second.lock()) {
      Keep(key, img, img->rgba.size());
      return img;
    }
  }
  if (failed_.count(key)) return nullptr;  // tried once: not again every frame
  std::shared_ptr<const ImageData> img = decoder_->DecodeImage(key);
  if (!img) {
    failed_.insert(key);
    if (onFailure_) onFailure_("picture not decoded, skipped: " + path);
    return nullptr;
  }
  images_[key] = img;
  Keep(key, img, img->rgba.size());
  return img;
}

TexturePtr ResourceStore::LoadTexture(const std::string& path) {
  auto img = LoadImage(path);
  return img ? std::make_shared<Texture>(path, img) : nullptr;
}

SpritePtr ResourceStore::LoadSprite(const std::string& path) {
  auto tex = LoadTexture(path);
  return tex ? std::make_shared<Sprite>(tex) : nullptr;
}

AudioClipPtr ResourceStore::LoadAudioClip(const std::string& path) {
  auto file = Find(path, ResourceKind::AudioClip);
  if (!file || !decoder_) return nullptr;
  std::string key = "clip:" + file->string();
  if (auto it = clips_.find(key); it != clips_.end()) {
    if (auto held = it->second.lock()) {
      Keep(key, held, held->samples().size() * sizeof(std::int16_t));
      // Same samples, but reported under the path this caller asked for.
      if (held->path() == path) return held;
      return std::make_shared<AudioClip>(path, held->sampleRate(), held->channels(), held->samples());
    }
  }
  if (failed_.count(key)) return nullptr;
  auto clip = decoder_->DecodeAudio(file->string(), path);
  if (!clip) {
    failed_.insert(key);
    if (onFailure_) onFailure_("sound not decoded, skipped: " + path);
    return nullptr;
  }
  clips_[key] = clip;
  Keep(key, clip, clip->samples().size() * sizeof(std::int16_t));
  return clip;
}

}  // namespace hj
