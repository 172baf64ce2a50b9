// Hostile files in the resource store, through the real binary: a picture or
// a sound that is broken, enormous by its header, a folder, or a link out of
// the store gives the app's silent nothing (the element shows or plays
// nothing, nothing on stderr) and exactly one debug-log line naming the
// path, within bounds of time and memory. A sound and a picture that are
// fine show that the scenes would use what they load.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/crafted_files.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

// A 16-bit mono WAV at 8 kHz; dataSize is what the header says, samples what follows.
std::string Wav(const std::string& samples, std::uint32_t dataSize) {
  std::string fmt = Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16);
  std::string body = "WAVE" + std::string("fmt ") + Le32(16) + fmt + "data" + Le32(dataSize) + samples;
  return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}
std::string Wav(const std::string& samples) { return Wav(samples, static_cast<std::uint32_t>(samples.size())); }

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// An Ogg Vorbis recording of eight channels, half a second long; with
// claimedSeconds, its last page says it ends that late (as a long
// recording of silence would, in a few megabytes).
std::string Ogg8(const fs::path& scratch, double claimedSeconds = 0) {
  constexpr int kRate = 48000, kChannels = 8;
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = kChannels;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  fs::create_directories(scratch.parent_path());
  SNDFILE* f = sf_open(scratch.c_str(), SFM_WRITE, &info);
  if (!f) return {};
  std::vector<short> samples(kRate / 2 * kChannels);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i / kChannels / 30) % 2 ? 5000 : -5000);
  sf_writef_short(f, samples.data(), kRate / 2);
  sf_close(f);
  std::ifstream in(scratch, std::ios::binary);
  std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (claimedSeconds > 0) {
    const std::size_t page = ogg.rfind("OggS");
    auto granule = static_cast<std::uint64_t>(claimedSeconds * kRate);
    for (int i = 0; i < 8; ++i) ogg[page + 6 + i] = static_cast<char>(granule >> (8 * i));
    // The page's checksum (CRC-32, polynomial 0x04c11db7, over the page with the field zeroed).
    std::size_t segments = static_cast<unsigned char>(ogg[page + 26]), size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(ogg[page + 27 + i]);
    for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
      crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(ogg[page + i])) << 24;
      for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<char>(crc >> (8 * i));
  }
  fs::remove(scratch);
  return ogg;
}

struct Row {
  const char* name;
  const char* path;  // the store path the scene names
  bool sound;
  // Puts the entry for path into the store (dir / "store"); dir / "outside" is beside it.
  std::function<void(const fs::path& store, const fs::path& outside)> make;
  bool fine = false;  // the control rows: loaded, and no debug line
  // Its header is whole: the picture is known by its size (the dump names
  // it) and the pixels that do not decode when it is drawn show nothing.
  bool headerWhole = false;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::string kTone = [] {
  std::string s;
  for (int i = 0; i < 800; ++i) s += Le16(static_cast<std::uint16_t>(i % 40 < 20 ? 6000 : -6000));
  return s;
}();

const Row kRows[] = {
    {"a picture that is fine", "UI/fine", false, [](auto& s, auto&) { Write(s / "UI/fine.png", Png(4, 4)); }, true},
    {"a sound that is fine", "Audio/fine", true, [](auto& s, auto&) { Write(s / "Audio/fine.wav", Wav(kTone)); }, true},
    {"random bytes as a picture", "UI/noise", false,
     [](auto& s, auto&) {
       std::string b;
       for (int i = 0; i < 4096; ++i) b += static_cast<char>((i * 7919) >> 3);
       Write(s / "UI/noise.png", b);
     }},
    {"a picture cut off in its pixels", "UI/cut", false,
     [](auto& s, auto&) {
       std::string p = Png(64, 64);
       Write(s / "UI/cut.png", p.substr(0, p.size() / 2));
     },
     false, true},
    // Over what the store keeps whole: its rows are read as it is drawn smaller.
    {"a large picture cut off in its pixels", "UI/cutlarge", false,
     [](auto& s, auto&) {
       std::string p = Png(800, 800);
       Write(s / "UI/cutlarge.png", p.substr(0, p.size() * 3 / 4));
     },
     false, true},
    {"a large picture that is fine", "UI/finelarge", false,
     [](auto& s, auto&) { Write(s / "UI/finelarge.png", Png(800, 800)); }, true},
    {"a picture declared 30000 x 30000", "UI/huge", false,
     [](auto& s, auto&) { Write(s / "UI/huge.png", PngHeader(30000, 30000)); }},
    {"a folder named as a picture", "UI/folder", false, [](auto& s, auto&) { fs::create_directories(s / "UI/folder.png"); }},
    {"a picture linked from outside the store", "UI/away", false,
     [](auto& s, auto& out) {
       Write(out / "away.png", Png(4, 4));
       fs::create_directories(s / "UI");
       fs::create_symlink(out / "away.png", s / "UI/away.png");
     }},
    {"a sound cut off in its samples", "Audio/cut", true,
     [](auto& s, auto&) { Write(s / "Audio/cut.wav", Wav(kTone).substr(0, 600)); }},
    {"a sound with a wrong header", "Audio/rifx", true,
     [](auto& s, auto&) {
       std::string w = Wav(kTone);
       Write(s / "Audio/rifx.wav", "RIFX" + w.substr(4));
     }},
    {"a sound whose data declares 4 GB", "Audio/huge", true,
     [](auto& s, auto&) { Write(s / "Audio/huge.wav", Wav(kTone.substr(0, 100), 0xfffffff0u)); }},
    {"a sound with no samples", "Audio/empty", true, [](auto& s, auto&) { Write(s / "Audio/empty.wav", Wav("")); }},
    {"an OGG that is not one", "Audio/notogg", true,
     [](auto& s, auto&) { Write(s / "Audio/notogg.ogg", "OggS" + std::string(24, '\0') + std::string(300, 'v')); }},
    {"an OGG of eight channels that is fine", "Audio/eight", true,
     [](auto& s, auto& out) { Write(s / "Audio/eight.ogg", Ogg8(out / "scratch.ogg")); }, true},
    {"an OGG that says it lasts an hour, in eight channels", "Audio/hour", true,
     [](auto& s, auto& out) { Write(s / "Audio/hour.ogg", Ogg8(out / "scratch.ogg", 3600)); }},
    {"a folder named as a sound", "Audio/folder", true, [](auto& s, auto&) { fs::create_directories(s / "Audio/folder.wav"); }},
    {"a sound folder linked from outside the store", "Out/tone", true,
     [](auto& s, auto& out) {
       Write(out / "tone.wav", Wav(kTone));
       fs::create_directories(s);
       fs::create_directory_symlink(out, s / "Out");
     }},
};

std::string SceneFor(const Row& row) {
  std::string element = row.sound
                            ? R"({"type": "AudioSource", "playOnCreate": true, "clip": ")" + std::string(row.path) + R"("})"
                            : R"({"type": "Image", "sprite": ")" + std::string(row.path) + R"("})";
  return R"({"objects": [{"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true}]},
    {"name": "Thing", "components": [{"type": "InterfaceRect", "size": [200, 200]}, )" + element + "]}]}";
}

class HostileResource : public ::testing::TestWithParam<Row> {};

TEST_P(HostileResource, GivesNothingAndOneDebugLine) {
  const Row& row = GetParam();
  fs::path dir = fs::path(TempPath("_hostile_store"));
  fs::path store = dir / "store", outside = dir / "outside";
  Write(store / "manifest.tsv", "");
  row.make(store, outside);
  Write(dir / "Hostile.json", SceneFor(row));
  BoundedResult r = RunHijaiyahBounded({"--headless", "--debug", "--frames", "20", "--scene", (dir / "Hostile.json").string(),
                                        "--resources", store.string(), "--dump", (dir / "dump.json").string()},
                                       60);
  ASSERT_FALSE(r.timedOut) << row.name;
  EXPECT_LT(r.peakKiB, 512 * 1024) << row.name << ": peak " << r.peakKiB << " KiB";
  EXPECT_EQ(r.exitCode, 0) << row.name << "\n" << r.err;
  EXPECT_EQ(r.err, "") << row.name;

  std::ifstream in(dir / "dump.json");
  ASSERT_TRUE(in) << row.name;
  const auto dump = nlohmann::json::parse(in);
  const nlohmann::json* thing = nullptr;
  for (const auto& o : dump["objects"])
    if (o["name"] == "Thing") thing = &o;
  ASSERT_NE(thing, nullptr);
  const nlohmann::json& loaded = row.sound ? (*thing)["audio"]["clip"] : (*thing)["image"]["sprite"];
  EXPECT_EQ(loaded.is_null(), !row.fine && !row.headerWhole) << row.name << ": " << loaded;

  std::vector<std::string> lines;
  std::istringstream out(r.out);
  for (std::string l; std::getline(out, l);)
    if (l.find(row.path) != std::string::npos) lines.push_back(l);
  EXPECT_EQ(lines.size(), row.fine ? 0u : 1u) << row.name << ":\n" << r.out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileResource, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

}  // namespace
}  // namespace hj::test
