#include "plan.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

#include "art.h"
#include "sound.h"

namespace assetgen {

namespace {

struct PictureFolder {
  std::string folder;
  int variant;
};

struct SetRule {
  std::vector<PictureFolder> pictures;
  std::vector<std::string> sounds;
  CardStyle style;
  int width, height;
  std::string sheet;
};

// Which folders each set of the spelling table fills.
const std::map<std::string, SetRule>& SetRules() {
  static const std::map<std::string, SetRule> rules = {
      {"letter", {{{"Pictures/hijaiyah_green/", 0}, {"Pictures/hijaiyah_red/", 1}},
                  {"Sounds/hijaiyah/", "Sounds/Alphabets/"}, CardStyle::Glyph, 256, 256, "letters"}},
      {"fathah", {{{"Pictures/aiu_green/", 0}, {"Pictures/aiu_red/", 1}}, {"Sounds/fathah/"},
                  CardStyle::Glyph, 256, 256, "vowels"}},
      {"kasroh", {{{"Pictures/aiu_green/", 0}, {"Pictures/aiu_red/", 1}}, {"Sounds/kasroh/"},
                  CardStyle::Glyph, 256, 256, "vowels"}},
      {"dhommah", {{{"Pictures/aiu_green/", 0}, {"Pictures/aiu_red/", 1}}, {"Sounds/dhommah/"},
                   CardStyle::Glyph, 256, 256, "vowels"}},
      {"fathatain", {{{"Pictures/aninun_green/", 0}, {"Pictures/aninun_red/", 1}}, {"Sounds/fathatain/"},
                     CardStyle::Glyph, 256, 256, "double_vowels"}},
      {"kasrotain", {{{"Pictures/aninun_green/", 0}, {"Pictures/aninun_red/", 1}}, {"Sounds/kasrotain/"},
                     CardStyle::Glyph, 256, 256, "double_vowels"}},
      {"dhommatain", {{{"Pictures/aninun_green/", 0}, {"Pictures/aninun_red/", 1}}, {"Sounds/dhommatain/"},
                      CardStyle::Glyph, 256, 256, "double_vowels"}},
      {"sukun", {{{"Pictures/sukun_green/", 0}}, {"Sounds/sukun/"}, CardStyle::Glyph, 256, 256, "sukun_tasydid"}},
      {"tasydid", {{{"Pictures/sukun_green/", 0}}, {"Sounds/tasydid/"}, CardStyle::Glyph, 256, 256, "sukun_tasydid"}},
      {"sukun_sample", {{{"Pictures/sukun_samples/", 0}}, {"Sounds/sukun/"}, CardStyle::Word, 256, 256,
                        "sukun_tasydid"}},
      {"tasydid_sample", {{{"Pictures/tasydid_samples/", 0}}, {"Sounds/tasydid/"}, CardStyle::Word, 256, 256,
                          "sukun_tasydid"}},
      {"joined", {{{"Pictures/hijaiyah_connect/", 0}}, {}, CardStyle::Glyph, 256, 256, "joined_forms"}},
      // Letter example words are wider than tall: the longest (خَسَفَ, لَا تَحْزَنْ) would
      // otherwise be shrunk to two thirds of the others' height to fit a square.
      {"sample", {{{"Pictures/hijaiyah_samples/", 0}}, {"Sounds/connect/"}, CardStyle::Word, 320, 256, "samples"}},
      {"idghom_pair", {{{"Pictures/idghom/", 0}}, {}, CardStyle::Word, 256, 256, "idghom_ghunnah"}},
      {"idghom_phrase", {{{"Pictures/idghom_samples/", 0}}, {"Sounds/idghom/"}, CardStyle::Phrase, 512, 256,
                         "idghom_ghunnah"}},
      {"ghunnah", {{{"Pictures/ghunnah_samples/", 0}}, {"Sounds/ghunnah/"}, CardStyle::Phrase, 512, 256,
                   "idghom_ghunnah"}},
  };
  return rules;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

std::string Output::InputsKey() const {
  std::string key = path + '\x1f' + std::to_string(static_cast<int>(kind)) + '\x1f' + recipe + '\x1f' + text +
                    '\x1f' + speech + '\x1f' + std::to_string(width) + 'x' + std::to_string(height) + '\x1f' +
                    std::to_string(variant) + '\x1f' + std::to_string(static_cast<int>(style)) + '\x1f' +
                    (carrier ? "carrier" : "");
  for (const auto& t : sizeGroup) key += '\x1e' + t;
  for (const auto& t : lookAlikes) key += '\x1d' + t;
  return key;
}

const std::vector<SheetFamily>& SheetFamilies() {
  static const std::vector<SheetFamily> families = {
      {"letters", "Letters"},
      {"vowels", "Vowel marks: fathah, kasroh, dhommah"},
      {"double_vowels", "Double vowel marks: fathatain, kasrotain, dhommatain"},
      {"sukun_tasydid", "Sukun and tasydid, with their example words"},
      {"joined_forms", "Joined forms: beginning, middle, end"},
      {"samples", "Letter example words"},
      {"idghom_ghunnah", "Idghom pairs and phrases, ghunnah words"},
      {"interface", "Interface art, props, promotion pictures"},
  };
  return families;
}

std::vector<Output> BuildPlan(const std::vector<SpellingRow>& spelling) {
  std::vector<Output> plan;
  const auto& rules = SetRules();
  // Pictures first, folder by folder in table order, then the sounds: the contact
  // sheets and the manifest read best that way.
  const auto& setOrder = KnownSets();
  // The sukun and tasydid cards sit side by side in one folder on the same carrier.
  std::vector<std::string> carrierCards;
  for (const auto& row : spelling)
    if (row.set == "sukun" || row.set == "tasydid") carrierCards.push_back(row.arabic);
  for (const auto& set : setOrder) {
    const auto& rule = rules.at(set);
    for (const auto& pf : rule.pictures) {
      for (const auto& row : spelling) {
        if (row.set != set) continue;
        Output o;
        o.path = pf.folder + row.name;
        o.kind = OutputKind::Picture;
        o.recipe = "card";
        o.text = row.arabic;
        o.width = rule.width;
        o.height = rule.height;
        o.variant = pf.variant;
        o.style = rule.style;
        o.sheet = rule.sheet;
        o.section = pf.folder + "  (" + set + ")";
        o.display = row.display;
        if (set == "sukun" || set == "tasydid") {
          o.carrier = true;
          o.sizeGroup = carrierCards;
        }
        plan.push_back(std::move(o));
      }
    }
  }
  for (const auto& set : setOrder) {
    const auto& rule = rules.at(set);
    for (const auto& folder : rule.sounds) {
      for (const auto& row : spelling) {
        if (row.set != set) continue;
        Output o;
        o.path = folder + row.name;
        o.kind = OutputKind::Sound;
        o.recipe = "speech";
        o.text = row.arabic;
        o.speech = SpeechText(row.speech);
        o.section = folder;
        o.display = row.display;
        plan.push_back(std::move(o));
      }
    }
  }
  for (const auto& sound : FixedSounds()) {
    Output o;
    o.path = sound.path;
    o.kind = OutputKind::Sound;
    o.recipe = "synth:" + sound.id;
    o.text = sound.description;
    o.section = "Audio/";
    plan.push_back(std::move(o));
  }
  for (const auto& art : ArtList()) {
    Output o;
    o.path = art.path;
    o.kind = OutputKind::Picture;
    o.recipe = art.recipe;
    o.text = art.description;
    o.width = art.width;
    o.height = art.height;
    o.sheet = "interface";
    o.section = art.path.substr(0, art.path.rfind('/') + 1);
    plan.push_back(std::move(o));
  }

  std::map<std::string, std::string> seen;
  for (const auto& o : plan) {
    auto key = Lower(o.File());
    auto [it, fresh] = seen.emplace(key, o.File());
    if (!fresh) throw std::runtime_error("two outputs share the store path " + it->second);
  }
  return plan;
}

}  // namespace assetgen
