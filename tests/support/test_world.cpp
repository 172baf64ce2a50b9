#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "app/startup.h"
#include "engine/layout.h"
#include "engine/scene_file.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "sdk/fake_ad_network.h"
#include "sdk/fake_consent_service.h"
#include "support/run_binary.h"

namespace hj::test {
namespace fs = std::filesystem;

ComponentRegistry& Registry() { return Startup::Registry(); }

void TestDevice::Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  plays.push_back(clip ? clip->path() : std::string());
  clipOf[channel] = clip ? clip->path() : std::string();
  HeadlessDevice::Play(channel, clip, loop, volume);
}

double TestDevice::BeginFrame() {
  const double dt = followRests && rest_ > 0 ? rest_ : kFrame;
  AdvanceClock(dt);
  return dt;
}

float TestDevice::VolumeOf(const std::string& clip) const {
  for (const auto& [channel, path] : clipOf)
    if (path == clip) return Volume(channel);
  return -1.0f;
}

std::string ControllerScene(const std::string& objects) {
  return R"({"objects": [
    {"name": "GameController", "tag": "GameController",
     "components": [{"type": "GameController"}, {"type": "AudioSource"}]})" +
         (objects.empty() ? std::string() : ",\n" + objects) + "]}";
}

std::string BareScene() { return R"({"objects": [{"name": "Prop"}]})"; }

namespace {

// A mono 16-bit WAV of the given length in seconds.
void WriteWav(const fs::path& file, double seconds, int rate = 8000) {
  fs::create_directories(file.parent_path());
  auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 16) * 1000));
}

// A 1 x 1 red PNG.
void WritePng(const fs::path& file) {
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
      0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff,
      0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
}

fs::path WriteSmallStore() {
  static int counter = 0;
  fs::path root = fs::temp_directory_path() / ("hj-small-store-" + ProcessTag() + "-" + std::to_string(counter++));
  WriteWav(root / "Sounds/Alphabets/alif.wav", kAlifFrames / 60.0);
  WriteWav(root / "Sounds/hijaiyah/ba.wav", kBaFrames / 60.0);
  WriteWav(root / "Sounds/connect/baasa.wav", 0.2);
  WriteWav(root / "Audio/SoundWin.wav", 0.2);
  WritePng(root / "Pictures/hijaiyah_green/ha.png");
  WritePng(root / "Pictures/hijaiyah_red/ha.png");
  WritePng(root / "Pictures/hijaiyah_connect/lamalif_2.png");
  WritePng(root / "Pictures/hijaiyah_samples/baasa.png");
  return root;
}

std::vector<SceneFile> ParseScenes(const std::vector<std::pair<std::string, std::string>>& namedJson) {
  std::vector<SceneFile> scenes;
  for (const auto& [name, text] : namedJson) scenes.push_back(Startup::SceneFromText(name, text));
  return scenes;
}

// The bundled build list, read once per test binary: every world that runs
// the app's scenes gets a copy.
const std::vector<SceneFile>& BundledScenes() {
  static const std::vector<SceneFile> scenes = Startup::ReadSourceBuildList();
  return scenes;
}

Startup::Layers LayersOf(Sdks sdks) {
  switch (sdks) {
    case Sdks::OfflineNone:
      return Startup::Layers::NoNetwork;
    case Sdks::OfflineTest:
      return Startup::Layers::TestAds;
    case Sdks::None:
    case Sdks::Fakes:
      break;
  }
  return Startup::Layers::Own;
}

}  // namespace

TestWorld::TestWorld(const WorldOptions& options)
    : options_(options), device_(options.width, options.height, options.dpi) {
  device_.setClock = options.setClock;
  if (options.store == TestStore::Small) smallStore_ = WriteSmallStore();
  Startup::Settings settings;
  settings.layers = LayersOf(options.sdks);
  // Layers are installed process-wide: a world with them starts from, and
  // leaves, the start-of-process state.
  settings.freshProcess = options.sdks != Sdks::None;
  startup_ = std::make_unique<Startup>(
      device_, options.store == TestStore::Small ? smallStore_ : fs::path(HJ_RESOURCES_DIR), settings);
  if (options.sdks == Sdks::Fakes) {
    fakeAds_ = std::make_shared<FakeAdNetwork>();
    fakeConsent_ = std::make_shared<FakeConsentService>();
    startup_->UseLayers(fakeAds_, fakeConsent_);
  }
  if (options.sdks != Sdks::None) device_.SetNetworkReachable(true);
}

TestWorld::~TestWorld() {
  startup_.reset();
  if (!smallStore_.empty()) {
    std::error_code ec;
    fs::remove_all(smallStore_, ec);
  }
}

World& TestWorld::world() { return startup_->world(); }
const World& TestWorld::world() const { return startup_->world(); }

void TestWorld::LoadScenes(const std::vector<std::pair<std::string, std::string>>& namedJson, int start) {
  startup_->Start(ParseScenes(namedJson), start);
}

bool TestWorld::LoadBundled(const std::string& scene, const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<SceneFile> scenes = BundledScenes();
  for (auto& s : ParseScenes(extra)) scenes.push_back(std::move(s));
  world().SetBuildList(std::move(scenes));
  const int i = world().FindScene(scene);
  if (i < 0) {
    ADD_FAILURE() << "no scene " << scene << " in the build list";
    return false;
  }
  world().LoadSceneNow(i);
  return true;
}

void TestWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) world().Frame();
}

void TestWorld::Seconds(double s) {
  for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
    device_.now += HeadlessDevice::kFrame;
    world().Frame();
  }
}

int TestWorld::RunResting(double seconds) {
  const double end = device_.clock() + seconds;
  const long long first = world().frameCount();
  device_.followRests = true;
  while (device_.clock() + 1e-9 < end) world().Frame();
  device_.followRests = false;
  return static_cast<int>(world().frameCount() - first);
}

void TestWorld::Go(const std::string& scene, int framesAfter) {
  world().RequestLoad(scene);
  Frames(1 + framesAfter);
}

void TestWorld::Go(int buildIndex, int framesAfter) {
  world().RequestLoad(buildIndex);
  Frames(1 + framesAfter);
}

void TestWorld::Tap(float x, float y) {
  world().QueueInput({InputEvent::Kind::PointerMove, x, y, 0});
  world().QueueInput({InputEvent::Kind::PointerDown, x, y, 0});
  world().Frame();
  world().QueueInput({InputEvent::Kind::PointerUp, x, y, 0});
  world().Frame();
}

void TestWorld::TapObject(const std::string& name) {
  SceneObject* o = Named(name);
  if (!o) {
    ADD_FAILURE() << "no object " << name << " to tap";
    return;
  }
  if (o->Get<InterfaceRect>()) {
    const Rect r = UiRect(*o, device_.ScreenWidth(), device_.ScreenHeight());
    Tap(r.x + r.width / 2, r.y + r.height / 2);
    return;
  }
  if (!Camera::Main()) {
    ADD_FAILURE() << "no main camera shows " << name;
    return;
  }
  const Vector3 p = Camera::Main()->WorldToScreen(o->position());
  Tap(p.x, p.y);
}

void TestWorld::KeyDown(Key k) { world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(k)}); }
void TestWorld::KeyUp(Key k) { world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(k)}); }

void TestWorld::PressKey(Key k) {
  KeyDown(k);
  Frames(1);
  KeyUp(k);
  Frames(1);
}

SceneObject* TestWorld::Named(const std::string& name) const {
  for (const auto& o : world().objects())
    if (!o->destroyed() && o->name() == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> TestWorld::Tagged(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : world().objects())
    if (!o->destroyed() && o->HasTag(tag)) out.push_back(o.get());
  return out;
}

SceneObject& TestWorld::Object(const std::string& name) const {
  SceneObject* o = Named(name);
  if (!o) Fail("no object " + name);
  return *o;
}

void TestWorld::Fail(const std::string& what) {
  ADD_FAILURE() << what;
  throw std::runtime_error(what);
}

std::string TestWorld::SceneName() const { return world().activeScene().name; }
int TestWorld::BuildIndex() const { return world().activeScene().buildIndex; }

std::vector<std::string> TestWorld::LogLines() const {
  std::vector<std::string> out;
  for (const auto& l : world().log()) out.push_back((l.error ? "E " : "") + l.text);
  return out;
}

bool TestWorld::ErrorLogged() const {
  for (const auto& l : world().log())
    if (l.error) return true;
  return false;
}

namespace {
template <class T>
T& Installed(const std::shared_ptr<T>& layer, const char* what) {
  if (!layer) throw std::logic_error(std::string("the world has no ") + what + " (WorldOptions::sdks)");
  return *layer;
}
}  // namespace

FakeAdNetwork& TestWorld::fakeAds() const { return Installed(fakeAds_, "fake ad network"); }
FakeConsentService& TestWorld::fakeConsent() const { return Installed(fakeConsent_, "fake consent service"); }
OfflineAdNetwork& TestWorld::offlineAds() const {
  if (!startup_->offlineAds()) throw std::logic_error("the world has no offline ad layer (WorldOptions::sdks)");
  return *startup_->offlineAds();
}
OfflineConsentService& TestWorld::offlineConsent() const {
  if (!startup_->offlineConsent()) throw std::logic_error("the world has no offline consent layer (WorldOptions::sdks)");
  return *startup_->offlineConsent();
}

}  // namespace hj::test
