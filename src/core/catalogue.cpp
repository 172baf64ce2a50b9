// The content catalogue: every item's name (its picture and sound in the
// resource store) and display text, in the order the activities show them.
#include "core/catalogue.h"

#include <iterator>

namespace hj::core {

namespace {

// Fixed tables of string literals are turned into the string lists of a GameController, which
// FillCatalogue fills in one pass. Tables come in pairs, names and texts, tied together only by
// position: entry 5 here is "ha" and its text is "ḥa", so an entry added, dropped or moved in one
// table needs the same change in its partner. No code here compares the lengths. A name is unique
// within its own list but not across lists: "sin" is both a letter here and an entry of
// kKasrotain. These 30 letters also set the order that the three sample tables follow.
constexpr const char* kHijaiyah[] = {
    "alif", "ba", "ta", "tsa", "jim", "ha", "kho", "dal", "dzal", "ro", "zai", "sin", "syin", "shod", "dhod",
    "tho", "zho", "ain", "ghoin", "fa", "qof", "kaf", "lam", "mim", "nun", "wawu", "ha1", "lamalif",
    "hamzah", "ya"};
// Two letters would share the name "ha", so the second is named "ha1" above; on screen the dot
// tells them apart, "ḥa" at index 5 and "ha" at 26. In UTF-8 "ḥ" takes more than one byte, so the
// byte length of a text is not its number of visible letters.
constexpr const char* kHijaiyahText[] = {
    "alif", "ba", "ta", "tsa", "jim", "ḥa", "kho", "dal", "dzal", "ro", "zai", "sin", "syin", "shod", "dhod",
    "tho", "zho", "'ain", "ghoin", "fa", "qof", "kaf", "lam", "mim", "nun", "wawu", "ha", "lam-alif",
    "hamzah", "ya"};
// One word for each letter, at the letter's index, with that letter in the first syllable: index 1
// is "ba" and "batatsa", index 27 is "lamalif" and "laatahzan".
constexpr const char* kHijaiyahSamples1[] = {
    "abasa", "batatsa", "tadaro", "tsaqola", "jasaqo", "habaro", "khobaro", "daqola", "dzahaba", "rosada",
    "zasaro", "sabila", "syahada", "shodaqo", "dhorokho", "thoharo", "zhoroba", "arofa", "ghotsaqo",
    "fataha", "qobala", "kalama", "labasa", "masaqo", "nazala", "wasaqo", "halima", "laatahzan", "amala",
    "yasaro"};
// The same words split into syllables by spaces. Without the spaces, dots and apostrophes a text
// gives back its name: "dza ḥa ba" is "dzahaba".
constexpr const char* kHijaiyahSamplesText1[] = {
    "a ba sa", "ba ta tsa", "ta da ro", "tsa qo la", "ja sa qo", "ḥa ba ro", "kho ba ro", "da qo la",
    "dza ḥa ba", "ro sa da", "za sa ro", "sa bi la", "sya ha da", "sho da qo", "dho ro kho", "tho ha ro",
    "zho ro ba", "'a ro fa", "gho tsa qo", "fa ta ḥa", "qo ba la", "ka la ma", "la ba sa", "ma sa qo",
    "na za la", "wa sa qo", "ha li ma", "laa tah zan", "a ma la", "ya sa ro"};
// Here the letter of the index stands in the middle syllable: index 1, "ba", has "tabatsa".
// "syahada" also occurs in the first sample table, at another index (26 here, 12 there), so a name
// does not give its position without its list.
constexpr const char* kHijaiyahSamples2[] = {
    "baasa", "tabatsa", "bataro", "tatsaro", "sajaro", "jahana", "jakhola", "hadama", "hadzaro", "saroda",
    "jazawa", "basaro", "kasyafa", "fashola", "fadhola", "khothoba", "fazhola", "maana", "saghola",
    "tafadho", "baqoro", "bakaro", "tsalatsa", "hamala", "qonaa", "qowasa", "syahada", "falaama", "saala",
    "sayama"};
constexpr const char* kHijaiyahSamplesText2[] = {
    "ba a sa", "ta ba tsa", "ba ta ro", "ta tsa ro", "sa ja ro", "ja ḥa na", "ja kho la", "ha da ma",
    "ḥa dza ro", "sa ro da", "ja za wa", "ba sa ro", "ka sya fa", "fa sho la", "fa dho la", "kho tho ba",
    "fa zho la", "ma 'a na", "sa gho la", "ta fa dho", "ba qo ro", "ba ka ro", "tsa la tsa", "ha ma la",
    "qo na 'a", "qo wa sa", "sya ha da", "fa laa ma", "sa a la", "sa ya ma"};
// Here the letter of the index closes the word: index 1, "ba", has "tsataba", and index 27,
// "lamalif", has "wakiilan".
constexpr const char* kHijaiyahSamples3[] = {
    "rojaa", "tsataba", "tsabata", "baatsa", "sahaja", "sanaha", "banakho", "shoada", "ahadza", "masaro",
    "sanaza", "rojasa", "habasya", "qofasho", "naqodho", "naqotho", "naqozho", "manaa", "tsalagho",
    "khosafa", "shobaqo", "dzalika", "amila", "kalima", "hasana", "manawa", "nasuha", "wakiilan", "khothoa",
    "bahaya"};
constexpr const char* kHijaiyahSamplesText3[] = {
    "ro ja a", "tsa ta ba", "tsa ba ta", "ba 'a tsa", "sa ha ja", "sa na ḥa", "ba na kho", "sho 'a da",
    "a ḥa dza", "ma sa ro", "sa na za", "ro ja sa", "ha ba sya", "qo fa sho", "na qo dho", "na qo tho",
    "na qo zho", "ma na 'a", "tsa la gho", "kho sa fa", "sho ba qo", "dza li ka", "'a mi la", "ka li ma",
    "ḥa sa na", "ma na wa", "na su ha", "wa kii lan", "kho tho a", "ba ha ya"};
// 29 entries, not 30: there is none for "lamalif". Up to index 26 an entry matches the letter at
// the same index, but "a1" (27) belongs to "hamzah" (28) and "ya" (28) to the last letter (29), so
// a letter index cannot be used here unchanged. The vowel is "o" after some letters ("kho", "ro",
// "qo"), so the names do not follow from one fixed ending.
constexpr const char* kFathah[] = {
    "a", "ba", "ta", "tsa", "ja", "ha", "kho", "da", "dza", "ro", "za", "sa", "sya", "sho", "dho", "tho",
    "zho", "nga", "gho", "fa", "qo", "ka", "la", "ma", "na", "wa", "ha1", "a1", "ya"};
// The digit that keeps names apart is dropped here, so indexes 0 and 27 both show "a": a text
// cannot be used to find its entry. "nga" is shown as "'a".
constexpr const char* kFathahText[] = {
    "a", "ba", "ta", "tsa", "ja", "ḥa", "kho", "da", "dza", "ro", "za", "sa", "sya", "sho", "dho", "tho",
    "zho", "'a", "gho", "fa", "qo", "ka", "la", "ma", "na", "wa", "ha", "a", "ya"};
// Same 29 positions as kFathah, so one index gives the same letter in both: index 17 is "nga"
// there and "ngi" here.
constexpr const char* kKasroh[] = {
    "i", "bi", "ti", "tsi", "ji", "hi", "khi", "di", "dzi", "ri", "zi", "si", "syi", "shi", "dhi", "thi",
    "zhi", "ngi", "ghi", "fi", "qi", "ki", "li", "mi", "ni", "wi", "hi1", "i1", "yi"};
constexpr const char* kKasrohText[] = {
    "i", "bi", "ti", "tsi", "ji", "ḥi", "khi", "di", "dzi", "ri", "zi", "si", "syi", "shi", "dhi", "thi",
    "zhi", "'i", "ghi", "fi", "qi", "ki", "li", "mi", "ni", "wi", "hi", "i", "yi"};
constexpr const char* kDhommah[] = {
    "u", "bu", "tu", "tsu", "ju", "hu", "khu", "du", "dzu", "ru", "zu", "su", "syu", "shu", "dhu", "thu",
    "zhu", "ngu", "ghu", "fu", "qu", "ku", "lu", "mu", "nu", "wu", "hu1", "u1", "yu"};
constexpr const char* kDhommahText[] = {
    "u", "bu", "tu", "tsu", "ju", "ḥu", "khu", "du", "dzu", "ru", "zu", "su", "syu", "shu", "dhu", "thu",
    "zhu", "'u", "ghu", "fu", "qu", "ku", "lu", "mu", "nu", "wu", "hu", "u", "yu"};
// The names of kFathah with an "n" added, at the same indexes. The "n" goes before a closing
// digit: "ha1" becomes "han1", not "ha1n".
constexpr const char* kFathatain[] = {
    "an", "ban", "tan", "tsan", "jan", "han", "khon", "dan", "dzan", "ron", "zan", "san", "syan", "shon",
    "dhon", "thon", "zhon", "ngan", "ghon", "fan", "qon", "kan", "lan", "man", "nan", "wan", "han1", "an1",
    "yan"};
constexpr const char* kFathatainText[] = {
    "an", "ban", "tan", "tsan", "jan", "ḥan", "khon", "dan", "dzan", "ron", "zan", "san", "syan", "shon",
    "dhon", "thon", "zhon", "'an", "ghon", "fan", "qon", "kan", "lan", "man", "nan", "wan", "han", "an",
    "yan"};
constexpr const char* kKasrotain[] = {
    "in", "bin", "tin", "tsin", "jin", "hin", "khin", "din", "dzin", "rin", "zin", "sin", "syin", "shin",
    "dhin", "thin", "zhin", "ngin", "ghin", "fin", "qin", "kin", "lin", "min", "nin", "win", "hin1", "in1",
    "yin"};
constexpr const char* kKasrotainText[] = {
    "in", "bin", "tin", "tsin", "jin", "ḥin", "khin", "din", "dzin", "rin", "zin", "sin", "syin", "shin",
    "dhin", "thin", "zhin", "'in", "ghin", "fin", "qin", "kin", "lin", "min", "nin", "win", "hin", "in",
    "yin"};
constexpr const char* kDhommatain[] = {
    "un", "bun", "tun", "tsun", "jun", "hun", "khun", "dun", "dzun", "run", "zun", "sun", "syun", "shun",
    "dhun", "thun", "zhun", "ngun", "ghun", "fun", "qun", "kun", "lun", "mun", "nun", "wun", "hun1", "un1",
    "yun"};
constexpr const char* kDhommatainText[] = {
    "un", "bun", "tun", "tsun", "jun", "ḥun", "khun", "dun", "dzun", "run", "zun", "sun", "syun", "shun",
    "dhun", "thun", "zhun", "'un", "ghun", "fun", "qun", "kun", "lun", "mun", "nun", "wun", "hun", "un",
    "yun"};
// 27 entries: besides "lamalif", neither "alif" nor "hamzah" has one. The list therefore starts at
// "b", and up to "h1" each entry sits one place before its letter: "f" is 18 here, "fa" is 19 in
// kHijaiyah. The last, "y", is 26 against 29.
constexpr const char* kSukun[] = {
    "b", "t", "ts", "j", "h", "kh", "d", "dz", "r", "z", "s", "sy", "sh", "dh", "th", "zh", "ng", "gh", "f",
    "q", "k", "l", "m", "n", "w", "h1", "y"};
// Unlike the vowel lists, "ng" is shown as it is named, without an apostrophe.
constexpr const char* kSukunText[] = {
    "b", "t", "ts", "j", "ḥ", "kh", "d", "dz", "r", "z", "s", "sy", "sh", "dh", "th", "zh", "ng", "gh", "f",
    "q", "k", "l", "m", "n", "w", "h", "y"};
// The entries of kSukun doubled, at the same indexes. A closing digit is not doubled: "h1" becomes
// "hh1".
constexpr const char* kTasydid[] = {
    "bb", "tt", "tsts", "jj", "hh", "khkh", "dd", "dzdz", "rr", "zz", "ss", "sysy", "shsh", "dhdh", "thth",
    "zhzh", "ngng", "ghgh", "ff", "qq", "kk", "ll", "mm", "nn", "ww", "hh1", "yy"};
constexpr const char* kTasydidText[] = {
    "bb", "tt", "tsts", "jj", "ḥḥ", "khkh", "dd", "dzdz", "rr", "zz", "ss", "sysy", "shsh", "dhdh", "thth",
    "zhzh", "ngng", "ghgh", "ff", "qq", "kk", "ll", "mm", "nn", "ww", "hh", "yy"};
// Ten words in alphabetical order, not one for each letter, so an index here says nothing about a
// letter. Names and texts happen to be equal, yet both tables exist so that this list is paired
// like the others.
constexpr const char* kSukunSamples[] = {
    "amro", "bal", "bam", "fid", "man", "mawja", "rusy", "sakh", "shon", "sir"};
constexpr const char* kSukunSamplesText[] = {
    "amro", "bal", "bam", "fid", "man", "mawja", "rusy", "sakh", "shon", "sir"};
// Also ten words in alphabetical order; only "ngamma" differs from its text, "'amma".
constexpr const char* kTasydidSamples[] = {
    "barri", "dilla", "hawwa", "khobba", "ngamma", "rossa", "syirru", "thozhzhu", "tunna", "ummi"};
constexpr const char* kTasydidSamplesText[] = {
    "barri", "dilla", "hawwa", "khobba", "'amma", "rossa", "syirru", "thozhzhu", "tunna", "ummi"};

// Taking the array by reference lets the compiler deduce N, so the list gets exactly as many
// entries as the table and no count or end marker has to be kept up to date. A plain pointer
// parameter would lose the length.
template <std::size_t N>
GameController::StringList List(const char* const (&entries)[N]) {
  return GameController::StringList(std::begin(entries), std::end(entries));
}

// Joined form N of a letter is the letter's name with "_N" appended.
GameController::StringList JoinedForms(const GameController::StringList& letters, char form) {
  GameController::StringList out;
  out.reserve(letters.size());
  // The entry is a string, so both additions append a character: "ha1" with form '2' gives
  // "ha1_2". As the form is a single char, it can only be one character long.
  for (const auto& l : letters) out.push_back(l + '_' + form);
  return out;
}

}  // namespace

// Each list is assigned whole, not appended to, so filling the same controller again leaves the
// same contents and no duplicates.
void FillCatalogue(GameController& c) {
  c.arrHijaiyah = List(kHijaiyah);
  c.arrHijaiyahText = List(kHijaiyahText);
  // Built from the list assigned above, so that assignment has to come first; from an empty list
  // the joined forms would be empty too. Order and length carry over, and one index finds a letter
  // and its three forms.
  c.arrHijaiyah_1 = JoinedForms(c.arrHijaiyah, '1');
  c.arrHijaiyah_2 = JoinedForms(c.arrHijaiyah, '2');
  c.arrHijaiyah_3 = JoinedForms(c.arrHijaiyah, '3');
  // A joined form is shown with the text of its letter, so these are plain copies, without the
  // "_1" of the names. They too need the source list to be filled already.
  c.arrHijaiyahText_1 = c.arrHijaiyahText;
  c.arrHijaiyahText_2 = c.arrHijaiyahText;
  c.arrHijaiyahText_3 = c.arrHijaiyahText;
  c.arrHijaiyahSamples_1 = List(kHijaiyahSamples1);
  c.arrHijaiyahSamples_2 = List(kHijaiyahSamples2);
  c.arrHijaiyahSamples_3 = List(kHijaiyahSamples3);
  c.arrHijaiyahSamplesText_1 = List(kHijaiyahSamplesText1);
  c.arrHijaiyahSamplesText_2 = List(kHijaiyahSamplesText2);
  c.arrHijaiyahSamplesText_3 = List(kHijaiyahSamplesText3);
  c.arrFathah = List(kFathah);
  c.arrFathahText = List(kFathahText);
  c.arrKasroh = List(kKasroh);
  c.arrKasrohText = List(kKasrohText);
  c.arrDhommah = List(kDhommah);
  c.arrDhommahText = List(kDhommahText);
  c.arrFathatain = List(kFathatain);
  c.arrFathatainText = List(kFathatainText);
  c.arrKasrotain = List(kKasrotain);
  c.arrKasrotainText = List(kKasrotainText);
  c.arrDhommatain = List(kDhommatain);
  c.arrDhommatainText = List(kDhommatainText);
  c.arrSukun = List(kSukun);
  c.arrSukunText = List(kSukunText);
  c.arrTasydid = List(kTasydid);
  c.arrTasydidText = List(kTasydidText);
  c.arrSukunSamples = List(kSukunSamples);
  c.arrSukunSamplesText = List(kSukunSamplesText);
  c.arrTasydidSamples = List(kTasydidSamples);
  c.arrTasydidSamplesText = List(kTasydidSamplesText);
}

}  // namespace hj::core
