#pragma once
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// One line of resources/manifest.tsv: a file of the store, what it was made from, and the
// hash of all its inputs, by which a later run knows whether to make it again.
struct ManifestEntry {
  std::string file;    // store path with extension
  std::string kind;    // "picture" or "sound"
  std::string text;    // what it shows or was made from
  std::string spoken;  // what the voice read, for spoken clips
  std::string phonemes;  // what it said, as the voice lists it (see Reading)
  std::string inputs;  // hash of the inputs
  std::string lengths;   // how long each phoneme lasts in the clip (see PhoneLengths)
};

// Entries by file; an absent or unreadable manifest gives none (everything is made anew).
std::map<std::string, ManifestEntry> ReadManifest(const std::string& file);
void WriteManifest(const std::string& file, const std::vector<ManifestEntry>& entries);

}  // namespace assetgen
