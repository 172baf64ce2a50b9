#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "errors.h"
#include "hash.h"

namespace assetgen {

namespace {

// Words a minute: slower than the default so a child hears every syllable.
constexpr int kSpeechRate = 125;

// What one reading collects: its samples, and where each phoneme began.
struct Capture {
  std::vector<float> samples;
  std::vector<std::pair<std::string, std::size_t>> events;  // phoneme, first sample
};

// espeak hands samples and events to a plain C callback; the clip being spoken is
// reached through the user data of each call.
int Collect(short* samples, int count, espeak_EVENT* events) {
  auto* out = events ? static_cast<Capture*>(events->user_data) : nullptr;
  if (!out) return 0;
  if (samples && count > 0) {
    for (int i = 0; i < count; ++i) out->samples.push_back(samples[i] / 32768.0f);
  }
  for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_PHONEME) continue;
    char name[sizeof e->id.string + 1] = {};
    std::memcpy(name, e->id.string, sizeof e->id.string);
    out->events.push_back({name, static_cast<std::size_t>(std::max(0, e->sample))});
  }
  return 0;
}

// The listing's phonemes, one entry each, in order.
std::vector<std::string> Tokens(const std::string& phonemes) {
  std::vector<std::string> out;
  std::string t;
  for (char c : phonemes + " ") {
    if (c == '|' || c == ' ') {
      if (!t.empty()) out.push_back(t);
      t.clear();
    } else {
      t += c;
    }
  }
  return out;
}

// Times the listing by the events: one event a phoneme, pauses ("_", "_:") between.
std::vector<Phone> TimePhones(const std::string& phonemes, const Capture& capture) {
  std::vector<std::pair<std::string, std::size_t>> sounds;
  std::vector<std::size_t> ends;
  for (std::size_t k = 0; k < capture.events.size(); ++k) {
    std::size_t end = k + 1 < capture.events.size() ? capture.events[k + 1].second : capture.samples.size();
    if (capture.events[k].first.empty() || capture.events[k].first[0] == '_') continue;
    sounds.push_back(capture.events[k]);
    ends.push_back(end);
  }
  auto tokens = Tokens(phonemes);
  if (tokens.size() != sounds.size()) return {};
  std::vector<Phone> phones;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    std::size_t start = std::min(sounds[k].second, capture.samples.size());
    std::size_t end = std::clamp(ends[k], start, capture.samples.size());
    phones.push_back({tokens[k], start, end - start});
  }
  return phones;
}

// The library reports a missing data file on stderr by itself; ours is the one line the
// build should show, so its own goes quiet while it starts.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

Voice Voice::Open() {
  static bool opened = false;
  if (opened) throw std::logic_error("the voice can be opened once a process");
  opened = true;
  Voice voice;
  bool voiceFound = false;
  {
    QuietStderr quiet;
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                 espeakINITIALIZE_DONT_EXIT | espeakINITIALIZE_PHONEME_EVENTS);
    if (rate > 0) {
      voice.open_ = true;
      voice.rate_ = rate;
      voiceFound = espeak_SetVoiceByName("ar") == EE_OK;
    }
  }
  if (!voice.open_) {
    throw MissingDependency("espeak-ng cannot find its voice data; install the Debian package espeak-ng-data");
  }
  if (!voiceFound) {
    throw MissingDependency("espeak-ng has no Arabic voice; install the Debian package espeak-ng-data");
  }
  espeak_SetSynthCallback(Collect);
  espeak_SetParameter(espeakRATE, kSpeechRate, 0);
  espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);

  const char* dataPath = nullptr;
  const char* version = espeak_Info(&dataPath);
  Hasher h;
  h.Add(version ? version : "").Add(kSpeechRate);
  if (dataPath) {
    std::filesystem::path data(dataPath);
    h.Add(HashFile((data / "ar_dict").string())).Add(HashFile((data / "phontab").string()));
    h.Add(HashFile((data / "phondata").string())).Add(HashFile((data / "lang" / "sem" / "ar").string()));
  }
  voice.identity_ = h.Hex();
  return voice;
}

Voice::~Voice() {
  if (open_) espeak_Terminate();
}

Reading Voice::SpeakHere(const std::string& text) {
  // The listing goes where `espeak-ng -x` writes it, with a separator between phonemes.
  char* listing = nullptr;
  std::size_t listingSize = 0;
  FILE* trace = open_memstream(&listing, &listingSize);
  if (!trace) throw std::runtime_error("cannot list the voice's phonemes");
  espeak_SetPhonemeTrace(espeakPHONEMES_SHOW | ('|' << 8), trace);
  Reading reading;
  Capture capture;
  espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                  espeakCHARS_UTF8 | espeakPHONEMES, nullptr, &capture);
  bool ok = err == EE_OK && espeak_Synchronize() == EE_OK;
  espeak_SetPhonemeTrace(0, nullptr);
  std::fclose(trace);
  std::string lines(listing ? listing : "", listingSize);
  std::free(listing);
  if (!ok) throw std::runtime_error("espeak-ng failed to read: " + text);
  // One line a clause; a clip is one clause, but join any others with a space.
  for (char c : lines) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c == ' ' && (reading.phonemes.empty() || reading.phonemes.back() == ' ')) continue;
    reading.phonemes.push_back(c);
  }
  while (!reading.phonemes.empty() && reading.phonemes.back() == ' ') reading.phonemes.pop_back();
  reading.phones = TimePhones(reading.phonemes, capture);
  reading.samples = std::move(capture.samples);
  return reading;
}

namespace {

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Reading Voice::Speak(const std::string& text) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe for the voice");
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    throw std::runtime_error("cannot start a process for the voice");
  }
  if (pid == 0) {
    // The child sends the listing's length, the listing, the phones' count and their
    // times (the names are the listing's), then the samples.
    close(fds[0]);
    int status = 0;
    try {
      Reading r = SpeakHere(text);
      auto length = static_cast<std::uint32_t>(r.phonemes.size());
      auto count = static_cast<std::uint32_t>(r.phones.size());
      std::vector<std::uint32_t> times;
      for (const auto& p : r.phones) {
        times.push_back(static_cast<std::uint32_t>(p.start));
        times.push_back(static_cast<std::uint32_t>(p.length));
      }
      bool ok = WriteAll(fds[1], &length, sizeof length) && WriteAll(fds[1], r.phonemes.data(), length) &&
                WriteAll(fds[1], &count, sizeof count) &&
                WriteAll(fds[1], times.data(), times.size() * sizeof(std::uint32_t)) &&
                WriteAll(fds[1], r.samples.data(), r.samples.size() * sizeof(float));
      status = ok ? 0 : 1;
    } catch (const std::exception&) {
      status = 1;
    }
    close(fds[1]);
    _exit(status);
  }
  close(fds[1]);
  std::vector<char> bytes;
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::uint32_t length = 0, count = 0;
  std::size_t at = 0;
  auto take = [&](void* into, std::size_t size) {
    if (bytes.size() - at < size) return false;
    std::memcpy(into, bytes.data() + at, size);
    at += size;
    return true;
  };
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && take(&length, sizeof length);
  Reading r;
  if (ok) {
    r.phonemes.resize(length);
    ok = take(r.phonemes.data(), length) && take(&count, sizeof count);
  }
  std::vector<std::uint32_t> times(std::size_t(count) * 2);
  if (ok) ok = take(times.data(), times.size() * sizeof(std::uint32_t)) && (bytes.size() - at) % sizeof(float) == 0;
  if (!ok) throw std::runtime_error("espeak-ng failed to read: " + text);
  auto tokens = Tokens(r.phonemes);
  if (tokens.size() == count) {
    for (std::size_t k = 0; k < count; ++k) r.phones.push_back({tokens[k], times[2 * k], times[2 * k + 1]});
  }
  r.samples.resize((bytes.size() - at) / sizeof(float));
  std::memcpy(r.samples.data(), bytes.data() + at, r.samples.size() * sizeof(float));
  return r;
}

std::string BackVowelsAfterHeavyLetters(const std::string& phonemes) {
  std::string out;
  std::string previous;  // the phoneme before, without its length mark
  std::size_t start = 0;
  while (start <= phonemes.size()) {
    std::size_t end = phonemes.find_first_of("| ", start);
    if (end == std::string::npos) end = phonemes.size();
    std::string ph = phonemes.substr(start, end - start);
    std::size_t stress = ph.find_first_not_of("',%=");
    std::string core = stress == std::string::npos ? "" : ph.substr(stress);
    bool heavy = previous == "X" || previous == "Q" || previous == "q" || previous == "R";
    if (heavy && core == "a") ph += '.';
    if (heavy && core == "a:") ph.insert(ph.size() - 1, ".");
    out += ph;
    previous = core;
    while (!previous.empty() && previous.back() == ':') previous.pop_back();
    if (end == phonemes.size()) break;
    out += phonemes[end];
    if (phonemes[end] == ' ') previous.clear();
    start = end + 1;
  }
  return out;
}

std::string BackVowelsBesideHeavyLetters(const std::string& phonemes) {
  const std::string after = BackVowelsAfterHeavyLetters(phonemes);
  // Word by word, phoneme by phoneme, keeping the separators as they were.
  struct Piece {
    std::string ph;
    char separator;  // '|', ' ' or 0 at the end
  };
  std::vector<Piece> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = after.find_first_of("| ", start);
    pieces.push_back({after.substr(start, end == std::string::npos ? std::string::npos : end - start),
                      end == std::string::npos ? '\0' : after[end]});
    if (end == std::string::npos) break;
    start = end + 1;
  }
  auto core = [](const std::string& ph) {
    std::size_t s = ph.find_first_not_of("',%=");
    return s == std::string::npos ? std::string() : ph.substr(s);
  };
  auto heavy = [&](const std::string& ph) {
    std::string c = core(ph);
    while (!c.empty() && c.back() == ':') c.pop_back();
    return c == "s[" || c == "dH" || c == "t[" || c == "Z" || c == "X" || c == "Q" || c == "q";
  };
  std::string out;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    std::string ph = pieces[k].ph;
    bool beforeHeavy = pieces[k].separator == '|' && k + 1 < pieces.size() && heavy(pieces[k + 1].ph);
    if (beforeHeavy && core(ph) == "a") ph += '.';
    if (beforeHeavy && core(ph) == "a:") ph.insert(ph.size() - 1, ".");
    out += ph;
    if (pieces[k].separator) out += pieces[k].separator;
  }
  return out;
}

namespace {

bool IsLongVowel(const std::string& core) {
  return core == "a:" || core == "a.:" || core == "i:" || core == "u:";
}

std::string CoreOf(const std::string& ph) {
  std::size_t s = ph.find_first_not_of("',%=");
  return s == std::string::npos ? std::string() : ph.substr(s);
}

// The pitch period, in samples, of voiced sound around `at`: the lag of best
// correlation between 2.5 ms (400 Hz) and 14 ms (70 Hz). 0 when there is too little
// sound on either side to tell.
std::size_t PeriodAt(const std::vector<float>& s, std::size_t at, std::size_t begin, std::size_t end, int rate) {
  const std::size_t minLag = static_cast<std::size_t>(rate / 400), maxLag = static_cast<std::size_t>(rate / 70);
  const std::size_t window = 2 * maxLag;
  if (at < begin + window || at + window + maxLag > end) return 0;
  const std::size_t a = at - window;
  std::size_t best = 0;
  double bestScore = 0;
  for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < window; ++i) {
      double x = s[a + i], y = s[a + i + lag];
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    double score = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  return bestScore > 0.5 ? best : 0;
}

}  // namespace

void HoldGhunnah(Reading& reading, int rate) {
  auto& phones = reading.phones;
  double longVowel = 0;
  for (const auto& p : phones)
    if (IsLongVowel(CoreOf(p.name))) longVowel = std::max(longVowel, double(p.length) / rate);
  const double target = std::max(kGhunnahSeconds, longVowel);
  for (std::size_t k = 0; k < phones.size(); ++k) {
    std::string c = CoreOf(phones[k].name);
    if (c != "n" && c != "m" && c != "n:" && c != "m:") continue;
    // Doubled: written long by the voice, or the same nasal twice in a row.
    std::size_t last = k;
    if (c.size() == 1 && k + 1 < phones.size() && CoreOf(phones[k + 1].name) == c) last = k + 1;
    if (c.size() == 1 && last == k) continue;
    const std::size_t begin = phones[k].start, end = phones[last].start + phones[last].length;
    const std::size_t want = static_cast<std::size_t>(target * rate);
    if (end <= begin || end - begin >= want) {
      k = last;
      continue;
    }
    const std::size_t middle = (begin + end) / 2;
    const std::size_t period = PeriodAt(reading.samples, middle, begin, end, rate);
    if (period == 0) {
      k = last;
      continue;
    }
    const std::size_t repeats = (want - (end - begin) + period - 1) / period;
    std::vector<float> cycle(reading.samples.begin() + static_cast<long>(middle - period),
                             reading.samples.begin() + static_cast<long>(middle));
    std::vector<float> held;
    held.reserve(repeats * period);
    for (std::size_t r = 0; r < repeats; ++r) held.insert(held.end(), cycle.begin(), cycle.end());
    reading.samples.insert(reading.samples.begin() + static_cast<long>(middle), held.begin(), held.end());
    // The phone the middle falls in grows; every later one moves.
    std::size_t grow = last;
    for (std::size_t j = k; j <= last; ++j)
      if (middle < phones[j].start + phones[j].length) {
        grow = j;
        break;
      }
    phones[grow].length += held.size();
    for (std::size_t j = grow + 1; j < phones.size(); ++j) phones[j].start += held.size();
    k = last;
  }
}

std::string PhoneLengths(const Reading& reading, int rate) {
  if (reading.phones.empty()) return {};
  // Separators as in the listing.
  std::string out;
  std::size_t k = 0;
  std::string token;
  for (char c : reading.phonemes + " ") {
    if (c != '|' && c != ' ') {
      token += c;
      continue;
    }
    if (!token.empty() && k < reading.phones.size()) {
      out += reading.phones[k].name + "=" + std::to_string(std::lround(1000.0 * reading.phones[k].length / rate));
      ++k;
      out += c;
    }
    token.clear();
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '|')) out.pop_back();
  return out;
}

std::string PhonemeInput(const std::string& phonemes) {
  std::string out = "[[";
  for (char c : phonemes) {
    if (c != '|') out += c;
  }
  return out + "]]";
}

Reading SpeakAsTaught(Voice& voice, const std::string& arabic) {
  Reading reading = voice.Speak(arabic);
  if (arabic.rfind("[[", 0) != 0) {
    std::string taught = BackVowelsBesideHeavyLetters(reading.phonemes);
    if (taught != reading.phonemes) reading = voice.Speak(PhonemeInput(taught));
  }
  HoldGhunnah(reading, voice.SampleRate());
  return reading;
}

}  // namespace assetgen
