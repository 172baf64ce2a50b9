#include "engine/resource_store.h"

#include <algorithm>
#include <cctype>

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

void ResourceStore::Remember(const std::string& key, std::size_t bytes) {
  lru_.emplace_front(key, bytes);
  cachedBytes_ += bytes;
  while (cachedBytes_ > cacheBytes_ && lru_.size() > 1) {
    auto& [oldKey, oldBytes] = lru_.back();
    images_.erase(oldKey);
    clips_.erase(oldKey);
    cachedBytes_ -= oldBytes;
    lru_.pop_back();
  }
}

std::shared_ptr<const ImageData> ResourceStore::LoadImage(const std::string& path) {
  auto file = Resolve(path, ResourceKind::Texture);
  if (!file || !decoder_) return nullptr;
  std::string key = file->string();
  if (auto it = images_.find(key); it != images_.end()) return it->second;
  if (failed_.count(key)) return nullptr;  // tried once: not again every frame
  std::shared_ptr<const ImageData> img = decoder_->DecodeImage(key);
  if (!img) {
    failed_.insert(key);
    if (onFailure_) onFailure_("picture not decoded, skipped: " + path);
    return nullptr;
  }
  images_[key] = img;
  Remember(key, img->rgba.size());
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
  auto file = Resolve(path, ResourceKind::AudioClip);
  if (!file || !decoder_) return nullptr;
  std::string key = "clip:" + file->string();
  if (auto it = clips_.find(key); it != clips_.end()) {
    // Same samples, but reported under the path this caller asked for.
    const auto& c = *it->second;
    if (c.path() == path) return it->second;
    return std::make_shared<AudioClip>(path, c.sampleRate(), c.channels(), c.samples());
  }
  if (failed_.count(key)) return nullptr;
  auto clip = decoder_->DecodeAudio(file->string(), path);
  if (!clip) {
    failed_.insert(key);
    if (onFailure_) onFailure_("sound not decoded, skipped: " + path);
    return nullptr;
  }
  clips_[key] = clip;
  Remember(key, clip->samples().size() * sizeof(std::int16_t));
  return clip;
}

}  // namespace hj
