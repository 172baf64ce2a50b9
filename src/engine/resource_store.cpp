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

ResourceStore::ResourceStore(fs::path root, ResourceDecoder* decoder, std::size_t keptBytes)
    : root_(std::move(root)), decoder_(decoder), reader_(std::make_shared<Reader>(Reader{decoder, this})), budget_(keptBytes) {}

ResourceStore::~ResourceStore() {
  reader_->decoder = nullptr;
  reader_->store = nullptr;
}

void ResourceStore::SetDecoder(ResourceDecoder* d) {
  decoder_ = d;
  reader_->decoder = d;
}

const std::unordered_map<std::string, std::string>& ResourceStore::Listing(const fs::path& dir) const {
  auto it = listings_.find(dir);
  if (it != listings_.end()) return it->second;
  std::unordered_map<std::string, std::string> names;
  std::error_code ec;
  for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec))
    names.emplace(Lower(d->path().filename().string()), d->path().filename().string());
  return listings_.emplace(dir, std::move(names)).first->second;
}

void ResourceStore::SetOverlays(std::vector<fs::path> folders) { overlays_ = std::move(folders); }

std::vector<ResourceStore::Candidate> ResourceStore::Candidates(std::string_view path, ResourceKind kind) const {
  std::vector<Candidate> files;
  for (const auto& folder : overlays_)
    if (auto f = ResolveIn(folder, path, kind)) files.push_back({*f, true});
  if (auto f = ResolveIn(root_, path, kind)) files.push_back({*f, false});
  return files;
}

std::optional<fs::path> ResourceStore::Resolve(std::string_view path, ResourceKind kind) const {
  auto files = Candidates(path, kind);
  if (files.empty()) return std::nullopt;
  return files.front().file;
}

bool ResourceStore::Undecodable(const fs::path& file, bool decoded, bool overlay) {
  if (decoded) return false;
  // Said once and remembered: a bad file is never decoded again every frame.
  if (undecodable_.insert(file.string()).second && debugLog_)
    debugLog_(overlay ? "overlay file " + file.string() + " does not decode; using the next one"
                      : "store file " + file.string() + " does not decode; nothing shown or played");
  return true;
}

void ResourceStore::Refused(const fs::path& entry, const char* why) const {
  if (refused_.insert(entry.string()).second && debugLog_) debugLog_("not read: " + entry.string() + " (" + why + ")");
}

std::optional<fs::path> ResourceStore::ResolveIn(const fs::path& root, std::string_view path,
                                                  ResourceKind kind) const {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return std::nullopt;
  fs::path current = root;
  // A symbolic link may not lead out of the folder.
  auto inside = [&root](const fs::path& file) -> std::optional<fs::path> {
    std::error_code fileError, rootError;
    fs::path real = fs::canonical(file, fileError), top = fs::canonical(root, rootError);
    if (fileError || rootError) return std::nullopt;
    auto [end, _] = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
    if (end != top.end()) return std::nullopt;
    return file;
  };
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
          if (f == names.end()) continue;
          std::error_code ec;  // a loop or a vanished file is nothing, never an exception
          if (!fs::is_regular_file(current / f->second, ec)) {
            Refused(current / f->second, "not a regular file");
            continue;
          }
          if (auto file = inside(current / f->second)) return file;
          Refused(current / f->second, "a link out of its folder");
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

void ResourceStore::Keep(const std::string& key, std::shared_ptr<const void> item, std::size_t bytes) {
  if (auto at = keptAt_.find(key); at != keptAt_.end()) {
    kept_.splice(kept_.begin(), kept_, at->second);
    return;
  }
  kept_.push_front({key, std::move(item), bytes});
  keptAt_[key] = kept_.begin();
  keptBytes_ += bytes;
  while (keptBytes_ > budget_ && kept_.size() > 1) {
    keptBytes_ -= kept_.back().bytes;
    keptAt_.erase(kept_.back().key);
    kept_.pop_back();
  }
  // Entries nobody holds any more leave the index now and then.
  if (clips_.size() > 4 * (kept_.size() + 64)) {
    std::erase_if(clips_, [](const auto& e) { return e.second.expired(); });
  }
}

void ResourceStore::Unkeep(const std::string& key) {
  auto at = keptAt_.find(key);
  if (at == keptAt_.end()) return;
  keptBytes_ -= at->second->bytes;
  kept_.erase(at->second);
  keptAt_.erase(at);
}

namespace {
// A picture's rows from its file; a fault found on the way is told once the
// reading is finished, as a whole decode's is.
class CheckedRows : public PixelRows {
 public:
  CheckedRows(std::unique_ptr<PixelRows> rows, std::function<void()> fault)
      : rows_(std::move(rows)), fault_(std::move(fault)) {}
  const std::uint8_t* Row(int y) override { return rows_->Row(y); }
  bool Finish() override {
    if (rows_->Finish()) return true;
    fault_();
    return false;
  }

 private:
  std::unique_ptr<PixelRows> rows_;
  std::function<void()> fault_;
};
}  // namespace

std::shared_ptr<const ImageData> ResourceStore::LoadImage(const std::string& path) {
  if (!decoder_) return nullptr;
  for (const auto& [file, overlay] : Candidates(path, ResourceKind::Texture)) {
    std::string key = file.string();
    if (undecodable_.count(key)) {
      if (overlay) continue;
      return nullptr;
    }
    if (auto it = images_.find(key); it != images_.end()) {
      if (auto px = it->second->heldPixels(); px && KeptWhole(px->size())) Keep(key, px, px->size());
      return it->second;
    }
    // Only the header is read here: the pixels are decoded when first drawn
    // or read, so loading a scene of many pictures holds none of them, and
    // none is decoded once to check it and again to draw it.
    int width = 0, height = 0;
    bool opaque = false;
    bool ok = decoder_->ReadImageHeader(key, width, height, opaque) && width > 0 && height > 0;
    if (Undecodable(file, ok, overlay)) {
      if (overlay) continue;
      return nullptr;
    }
    // A body that does not decode (or a file changed since to another size)
    // gives no pixels, drawn as nothing, and is not tried again.
    // Copied by name: clang 14 cannot capture a structured binding.
    auto decode = [reader = reader_, key, file = file, overlay = overlay]() -> std::shared_ptr<const ImageData::Pixels> {
      if (!reader->decoder || !reader->store || reader->store->undecodable_.count(key)) return nullptr;
      auto img = reader->decoder->DecodeImage(key);
      auto px = img ? img->pixels() : nullptr;
      if (!px) {
        reader->store->Undecodable(file, false, overlay);
        return nullptr;
      }
      if (reader->store->KeptWhole(px->size())) reader->store->Keep(key, px, px->size());
      return px;
    };
    // A big picture (a background) is read row by row where a copy at
    // another size is made of it, so its whole decoded copy is never made
    // for that; and where it is decoded whole, it is held only while used.
    ImageData::OpenRows rows;
    if (!KeptWhole(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4))
      rows = [reader = reader_, key, file = file, overlay = overlay, width, height]() -> std::unique_ptr<PixelRows> {
        if (!reader->decoder || !reader->store || reader->store->undecodable_.count(key)) return nullptr;
        auto r = reader->decoder->OpenImageRows(key, width, height);
        if (!r) return nullptr;
        return std::make_unique<CheckedRows>(std::move(r), [reader, file, overlay] {
          if (reader->store) reader->store->Undecodable(file, false, overlay);
        });
      };
    // Once a device has the picture at its drawn size, that copy is what is
    // reused: the decoded pixels beside it would only double it.
    auto letGo = [reader = reader_, key] {
      if (reader->store) reader->store->Unkeep(key);
    };
    auto made = std::make_shared<ImageData>(width, height, nullptr, std::move(decode), std::move(rows), std::move(letGo));
    made->knownOpaque = opaque;
    std::shared_ptr<const ImageData> img = std::move(made);
    images_[key] = img;
    return img;
  }
  return nullptr;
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
  if (!decoder_) return nullptr;
  for (const auto& [file, overlay] : Candidates(path, ResourceKind::AudioClip)) {
    std::string key = "clip:" + file.string();
    if (undecodable_.count(file.string())) {
      if (overlay) continue;
      return nullptr;
    }
    if (auto it = clips_.find(key); it != clips_.end())
      if (auto held = it->second.lock()) {
        Keep(key, held, held->sampleCount() * sizeof(std::int16_t));
        // Same samples, but reported under the path this caller asked for.
        if (held->path() == path) return held;
        return std::make_shared<AudioClip>(path, *held);
      }
    auto clip = decoder_->DecodeAudio(file.string(), path);
    bool decoded = clip && clip->sampleCount() > 0;
    if (Undecodable(file, decoded, overlay)) {
      if (overlay) continue;
      return nullptr;
    }
    clips_[key] = clip;
    Keep(key, clip, clip->sampleCount() * sizeof(std::int16_t));
    return clip;
  }
  return nullptr;
}

}  // namespace hj
