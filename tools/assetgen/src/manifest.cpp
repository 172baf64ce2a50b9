#include "manifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace assetgen {

namespace {
constexpr const char* kHeader = "# file\tkind\tmade from\tspoken\tinputs\tphonemes\tphoneme lengths (ms)";
}

std::map<std::string, ManifestEntry> ReadManifest(const std::string& file) {
  std::map<std::string, ManifestEntry> entries;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::string::size_type start = 0;
    while (true) {
      auto tab = line.find('\t', start);
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (f.size() != 7) continue;  // a damaged line only means that file is made again
    entries[f[0]] = {f[0], f[1], f[2], f[3], f[5], f[4], f[6]};
  }
  return entries;
}

void WriteManifest(const std::string& file, const std::vector<ManifestEntry>& entries) {
  std::string tmp = file + ".part" + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << kHeader << '\n';
    for (const auto& e : entries) {
      out << e.file << '\t' << e.kind << '\t' << e.text << '\t' << e.spoken << '\t' << e.inputs << '\t' << e.phonemes << '\t'
          << e.lengths << '\n';
    }
    if (!out) throw std::runtime_error("cannot write " + file);
  }
  std::filesystem::rename(tmp, file);
}

}  // namespace assetgen
