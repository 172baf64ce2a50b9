#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// espeak hands samples to a plain C callback; the clip being spoken is reached through
// the user data of each call.
int Collect(short* samples, int count, espeak_EVENT* events) {
  if (samples && count > 0 && events) {
    auto* out = static_cast<std::vector<float>*>(events->user_data);
    if (out) {
      for (int i = 0; i < count; ++i) out->push_back(samples[i] / 32768.0f);
    }
  }
  return 0;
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
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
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
  espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                  espeakCHARS_UTF8 | espeakPHONEMES, nullptr, &reading.samples);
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
    // The child sends the listing's length, the listing, then the samples.
    close(fds[0]);
    int status = 0;
    try {
      Reading r = SpeakHere(text);
      auto length = static_cast<std::uint32_t>(r.phonemes.size());
      bool ok = WriteAll(fds[1], &length, sizeof length) && WriteAll(fds[1], r.phonemes.data(), length) &&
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
  std::uint32_t length = 0;
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && bytes.size() >= sizeof length;
  if (ok) {
    std::memcpy(&length, bytes.data(), sizeof length);
    ok = bytes.size() >= sizeof length + length && (bytes.size() - sizeof length - length) % sizeof(float) == 0;
  }
  if (!ok) throw std::runtime_error("espeak-ng failed to read: " + text);
  Reading r;
  r.phonemes.assign(bytes.data() + sizeof length, length);
  r.samples.resize((bytes.size() - sizeof length - length) / sizeof(float));
  std::memcpy(r.samples.data(), bytes.data() + sizeof length + length, r.samples.size() * sizeof(float));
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

std::string PhonemeInput(const std::string& phonemes) {
  std::string out = "[[";
  for (char c : phonemes) {
    if (c != '|') out += c;
  }
  return out + "]]";
}

Reading SpeakAsTaught(Voice& voice, const std::string& arabic) {
  Reading asWritten = voice.Speak(arabic);
  std::string taught = BackVowelsAfterHeavyLetters(asWritten.phonemes);
  if (taught == asWritten.phonemes) return asWritten;
  return voice.Speak(PhonemeInput(taught));
}

}  // namespace assetgen
