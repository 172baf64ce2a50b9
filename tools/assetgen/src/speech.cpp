#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

std::vector<float> Voice::SpeakHere(const std::string& text) {
  std::vector<float> samples;
  espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                  &samples);
  if (err != EE_OK || espeak_Synchronize() != EE_OK) throw std::runtime_error("espeak-ng failed to read: " + text);
  return samples;
}

std::vector<float> Voice::Speak(const std::string& text) {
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
    close(fds[0]);
    int status = 0;
    try {
      auto samples = SpeakHere(text);
      const char* p = reinterpret_cast<const char*>(samples.data());
      std::size_t left = samples.size() * sizeof(float);
      while (left > 0) {
        ssize_t n = write(fds[1], p, left);
        if (n <= 0) {
          status = 1;
          break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
      }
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
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() % sizeof(float) != 0) {
    throw std::runtime_error("espeak-ng failed to read: " + text);
  }
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  return samples;
}

}  // namespace assetgen
