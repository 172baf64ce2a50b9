#include "core/game_controller.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "core/catalogue.h"
#include "core/names.h"
#include "platform/process_state.h"
#include "platform/application.h"
#include "platform/scenes.h"
#include "platform/display.h"
#include "settings.h"

// Process-wide state: shared by every controller object, whether it sits in
// the current scene, in an unloaded one or on no object at all.
struct GameController::SharedState {
  bool isDebugMode = hj::settings::kDebugMode;
  std::string testDeviceID = hj::settings::kTestDeviceId;
  bool tagForUnderAgeOfConsent = true;
  bool isFirstLoad = true;
  int intReloadTime = 0;
  std::string strLanguage = "id";
  float originalWidth = 800.0f;
  float originalHeight = 480.0f;
  bool isGameOver = false;
  bool isAnswered = false;
  bool isWinner = false;
  int idxPicture = 0;
  bool isReset = false;
  hj::Color gameColor{0, 0, 1, 1};
  bool isReading = true;
  int intCategory = 0;
  int intIndex = 0;
  std::string soundWin = "Audio/SoundWin";
  std::string soundError = "Audio/SoundError";
  std::string parentScene;
};

std::shared_ptr<GameController> GameController::Singleton;

using hj::core::EntryAt;

namespace {

const std::string kAlphabetFolder = "Sounds/Alphabets/";
const std::string kConnectSoundFolder = "Sounds/connect/";

// Truncation toward zero; a product beyond the int range saturates instead
// of being undefined.
int TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT_MAX;
  if (v < -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// Letters and the vowel sets have a green (variant 0) and a red folder.
std::string PictureFolder(int category, bool red) {
  switch (category) {
    case 1: case 2: case 3: return red ? "Pictures/aiu_red/" : "Pictures/aiu_green/";
    case 4: case 5: case 6: return red ? "Pictures/aninun_red/" : "Pictures/aninun_green/";
    case 7: case 8: return "Pictures/sukun_green/";
    case 9: return "Pictures/sukun_samples/";
    case 10: return "Pictures/tasydid_samples/";
    case 11: return "Pictures/hijaiyah_samples/";
    default: return red ? "Pictures/hijaiyah_red/" : "Pictures/hijaiyah_green/";
  }
}

std::string SoundFolder(int category) {
  static const char* const kFolders[] = {"Sounds/fathah/",     "Sounds/kasroh/",    "Sounds/dhommah/",
                                         "Sounds/fathatain/",  "Sounds/kasrotain/", "Sounds/dhommatain/",
                                         "Sounds/sukun/",      "Sounds/tasydid/",   "Sounds/sukun/",
                                         "Sounds/tasydid/",    "Sounds/connect/"};
  return category >= 1 && category <= 11 ? kFolders[category - 1] : "Sounds/hijaiyah/";
}

std::string ConnectPictureFolder(int slot) {
  if (slot >= 1 && slot <= 3) return "Pictures/hijaiyah_connect/";
  if (slot >= 11 && slot <= 13) return "Pictures/hijaiyah_samples/";
  return "Pictures/hijaiyah_green/";
}

}  // namespace

GameController::SharedState& GameController::Shared() {
  static SharedState state;
  return state;
}

GameController::GameController() { hj::core::FillCatalogue(*this); }

// Shared state ------------------------------------------------------------------

bool GameController::IsDebugMode() { return Shared().isDebugMode; }
void GameController::SetIsDebugMode(bool v) { Shared().isDebugMode = v; }
const std::string& GameController::TestDeviceID() { return Shared().testDeviceID; }
void GameController::SetTestDeviceID(std::string v) { Shared().testDeviceID = std::move(v); }
bool GameController::TagForUnderAgeOfConsent() { return Shared().tagForUnderAgeOfConsent; }
void GameController::SetTagForUnderAgeOfConsent(bool v) { Shared().tagForUnderAgeOfConsent = v; }
bool GameController::IsFirstLoad() { return Shared().isFirstLoad; }
void GameController::SetIsFirstLoad(bool v) { Shared().isFirstLoad = v; }
const std::string& GameController::Language() { return Shared().strLanguage; }
bool GameController::IsGameOver() { return Shared().isGameOver; }
void GameController::SetIsGameOver(bool v) { Shared().isGameOver = v; }
bool GameController::IsAnswered() { return Shared().isAnswered; }
void GameController::SetIsAnswered(bool v) { Shared().isAnswered = v; }
bool GameController::IsWinner() { return Shared().isWinner; }
void GameController::SetIsWinner(bool v) { Shared().isWinner = v; }
int GameController::PictureIndex() { return Shared().idxPicture; }
void GameController::SetPictureIndex(int v) { Shared().idxPicture = v; }
bool GameController::Reset() { return Shared().isReset; }
void GameController::SetReset(bool v) { Shared().isReset = v; }
hj::Color GameController::GameColor() { return Shared().gameColor; }
void GameController::SetGameColor(hj::Color v) { Shared().gameColor = v; }
bool GameController::IsReading() { return Shared().isReading; }
void GameController::SetIsReading(bool v) { Shared().isReading = v; }
int GameController::Category() { return Shared().intCategory; }
void GameController::SetCategory(int v) { Shared().intCategory = v; }
int GameController::Index() { return Shared().intIndex; }
void GameController::SetIndex(int v) { Shared().intIndex = v; }
const std::string& GameController::SoundWin() { return Shared().soundWin; }
const std::string& GameController::SoundError() { return Shared().soundError; }
const std::string& GameController::ParentScene() { return Shared().parentScene; }
void GameController::SetParentScene(std::string v) { Shared().parentScene = std::move(v); }
int GameController::ReloadTime() { return Shared().intReloadTime; }

void GameController::ResetSharedState() {
  Shared() = SharedState{};
  Singleton.reset();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    hj::ProcessState::AddReset("GameController", [] { GameController::ResetSharedState(); });
}  // namespace

// Creation and lookup -------------------------------------------------------------

void GameController::OnCreate() {
  Singleton = std::static_pointer_cast<GameController>(weak_from_this().lock());
  SharedState& s = Shared();
  if (s.intReloadTime > 0) s.isFirstLoad = false;
  ++s.intReloadTime;
}

std::shared_ptr<GameController> GameController::FindOrCreate() {
  if (auto* obj = hj::SceneObject::FindByTag("GameController"))
    if (auto c = obj->GetShared<GameController>()) return c;
  return std::make_shared<GameController>();
}

std::shared_ptr<GameController> GameController::FindOrShared() {
  if (auto* obj = hj::SceneObject::FindByTag("GameController"))
    if (auto c = obj->GetShared<GameController>()) return c;
  return Singleton;
}

// Screen scale ----------------------------------------------------------------------

float GameController::GetScreenScaleWidth() const {
  return static_cast<float>(hj::Display::Width()) / Shared().originalWidth;
}

float GameController::GetScreenScaleHeight() const {
  return static_cast<float>(hj::Display::Height()) / Shared().originalHeight;
}

int GameController::GetScaleSizeWidth(int p_Size) const {
  return TruncateToInt(GetScreenScaleWidth() * static_cast<float>(p_Size));
}

int GameController::GetScaleSizeHeight(int p_Size) const {
  return TruncateToInt(GetScreenScaleHeight() * static_cast<float>(p_Size));
}

// Catalogue -------------------------------------------------------------------------

const GameController::StringList& GameController::ListOf(int category, bool texts) const {
  switch (category) {
    case 1: return texts ? arrFathahText : arrFathah;
    case 2: return texts ? arrKasrohText : arrKasroh;
    case 3: return texts ? arrDhommahText : arrDhommah;
    case 4: return texts ? arrFathatainText : arrFathatain;
    case 5: return texts ? arrKasrotainText : arrKasrotain;
    case 6: return texts ? arrDhommatainText : arrDhommatain;
    case 7: return texts ? arrSukunText : arrSukun;
    case 8: return texts ? arrTasydidText : arrTasydid;
    case 9: return texts ? arrSukunSamplesText : arrSukunSamples;
    case 10: return texts ? arrTasydidSamplesText : arrTasydidSamples;
    default: return texts ? arrHijaiyahText : arrHijaiyah;
  }
}

std::array<const GameController::StringList*, 3> GameController::SampleLists(bool texts) const {
  if (texts) return {&arrHijaiyahSamplesText_1, &arrHijaiyahSamplesText_2, &arrHijaiyahSamplesText_3};
  return {&arrHijaiyahSamples_1, &arrHijaiyahSamples_2, &arrHijaiyahSamples_3};
}

// The example words of category 11 come in three lists, shown as one.
GameController::StringList GameController::JoinedSamples(bool texts) const {
  const auto parts = SampleLists(texts);
  StringList joined;
  joined.reserve(parts[0]->size() + parts[1]->size() + parts[2]->size());
  for (const auto* part : parts) joined.insert(joined.end(), part->begin(), part->end());
  return joined;
}

GameController::StringList GameController::GetObjects() const {
  return Category() != 11 ? ListOf(Category(), false) : JoinedSamples(false);
}

GameController::StringList GameController::getTextObjects() const {
  return Category() != 11 ? ListOf(Category(), true) : JoinedSamples(true);
}

std::string GameController::CurrentEntry(bool texts) const {
  int i = Index();
  if (Category() != 11) return EntryAt(ListOf(Category(), texts), i);
  // Walk the three sample lists as the joined list would hold them, without
  // building it.
  if (i < 0) return {};
  for (const auto* part : SampleLists(texts)) {
    int n = static_cast<int>(part->size());
    if (i < n) return (*part)[static_cast<std::size_t>(i)];
    i -= n;
  }
  return {};
}

std::string GameController::GetObject() const { return CurrentEntry(false); }
std::string GameController::getTextObject() const { return CurrentEntry(true); }

// Each step tests only the end it moves toward. The arithmetic is done wide
// so that stepping from the ends of the int range wraps instead of
// overflowing.
void GameController::SetNextIndex() {
  std::int64_t next = static_cast<std::int64_t>(Index()) + 1;
  auto n = static_cast<std::int64_t>(GetObjects().size());
  SetIndex(next > n - 1 ? 0 : static_cast<int>(next));
}

void GameController::SetPrevIndex() {
  std::int64_t prev = static_cast<std::int64_t>(Index()) - 1;
  auto n = static_cast<std::int64_t>(GetObjects().size());
  SetIndex(prev < 0 ? static_cast<int>(n - 1) : static_cast<int>(prev));
}

// Resource paths --------------------------------------------------------------------

std::string GameController::getPicturePath(int idx) const { return PictureFolder(Category(), idx != 0); }

std::string GameController::getPictureLocation(int idx) const {
  return PictureFolder(Category(), idx == 1) + GetObject();
}

std::string GameController::GetAudioLocation() const { return SoundFolder(Category()) + GetObject(); }

const GameController::StringList& GameController::getObjectsConnect(int idx) const {
  switch (idx) {
    case 1: return arrHijaiyah_1;
    case 2: return arrHijaiyah_2;
    case 3: return arrHijaiyah_3;
    case 11: return arrHijaiyahSamples_1;
    case 12: return arrHijaiyahSamples_2;
    case 13: return arrHijaiyahSamples_3;
    default: return arrHijaiyah;
  }
}

const GameController::StringList& GameController::GetObjectsTextConnect(int idx) const {
  switch (idx) {
    case 1: return arrHijaiyahText_1;
    case 2: return arrHijaiyahText_2;
    case 3: return arrHijaiyahText_3;
    case 11: return arrHijaiyahSamplesText_1;
    case 12: return arrHijaiyahSamplesText_2;
    case 13: return arrHijaiyahSamplesText_3;
    default: return arrHijaiyahText;
  }
}

std::string GameController::getObjectConnect(int idx) const { return EntryAt(getObjectsConnect(idx), Index()); }

std::string GameController::GetObjectTextConnect(int idx) const {
  return EntryAt(GetObjectsTextConnect(idx), Index());
}

std::string GameController::getPictureConnect(int idx) const {
  return ConnectPictureFolder(idx) + getObjectConnect(idx);
}

// Loading ---------------------------------------------------------------------------

hj::SpritePtr GameController::LoadSprite(const std::string& p_strFilePath) const {
  return hj::Store::LoadSprite(p_strFilePath);
}
hj::SpritePtr GameController::LoadSpriteObject(int id) const { return LoadSprite(getPictureLocation(id)); }
hj::SpritePtr GameController::LoadSpriteConnect(int id) const { return LoadSprite(getPictureConnect(id)); }

hj::TexturePtr GameController::LoadTexture(const std::string& p_strFilePath) const {
  return hj::Store::LoadTexture(p_strFilePath);
}
hj::TexturePtr GameController::LoadTextureObject(int id) const { return LoadTexture(getPictureLocation(id)); }
hj::TexturePtr GameController::LoadTextureConnect(int id) const { return LoadTexture(getPictureConnect(id)); }

hj::AudioClipPtr GameController::LoadAudioClip(const std::string& p_strFilePath) const {
  return hj::Store::LoadAudioClip(p_strFilePath);
}
hj::AudioClipPtr GameController::LoadAudioClip() const { return LoadAudioClip(GetAudioLocation()); }
hj::AudioClipPtr GameController::LoadAudioClipConnect(int idx) const {
  return LoadAudioClip(kConnectSoundFolder + getObjectConnect(idx));
}

// Sound -----------------------------------------------------------------------------

hj::AudioSource* GameController::audio() const { return Get<hj::AudioSource>(); }

void GameController::PlaySoundFile(const std::string& p_strFilePath) {
  if (!audio()) return;
  PlayAudioClip(LoadAudioClip(p_strFilePath));
}

void GameController::PlayAudioClip(hj::AudioClipPtr myAudioClip) {
  auto* source = audio();
  if (!source) return;
  source->SetClip(std::move(myAudioClip));
  source->Play();
}

void GameController::PlaySound() { PlaySoundFile(GetAudioLocation()); }

void GameController::PlayAlphabet(const std::string& p_strAlphabet) { PlaySoundFile(kAlphabetFolder + p_strAlphabet); }

void GameController::StopSound() {
  if (auto* source = audio()) source->Stop();
}

bool GameController::IsPlayingSound() const {
  auto* source = audio();
  return source && source->isPlaying();
}

// Navigation ------------------------------------------------------------------------

void GameController::GoHome() { hj::Scenes::Load(0); }

void GameController::ReloadScene() { hj::Scenes::Load(hj::Scenes::Active().buildIndex); }

void GameController::LoadScene(const std::string& sceneName) {
  if (sceneName.empty()) return;
  hj::Scenes::Load(sceneName);
}

void GameController::LoadSceneSetParent(const std::string& sceneName) {
  SetParentScene(hj::Scenes::Active().name);
  LoadScene(sceneName);
}

void GameController::LoadParentScene() {
  if (ParentScene().empty()) {
    GoHome();
    return;
  }
  std::string target = ParentScene();
  SetParentScene({});
  LoadScene(target);
}

void GameController::LoadPrevIndexScene() {
  SetPrevIndex();
  ReloadScene();
}

void GameController::LoadNextIndexScene() {
  SetNextIndex();
  ReloadScene();
}

void GameController::OpenURL(const std::string& launchURL) {
  if (launchURL.empty()) return;
  hj::App::OpenAddress(launchURL);
}

void GameController::QuitApplication() { hj::App::Quit(); }

void GameController::Describe(hj::Describer<GameController>& d) {
  d.Operation("GoHome", &GameController::GoHome)
      .Operation("ReloadScene", &GameController::ReloadScene)
      .Operation("LoadScene", &GameController::LoadScene)
      .Operation("LoadSceneSetParent", &GameController::LoadSceneSetParent)
      .Operation("LoadParentScene", &GameController::LoadParentScene)
      .Operation("LoadPrevIndexScene", &GameController::LoadPrevIndexScene)
      .Operation("LoadNextIndexScene", &GameController::LoadNextIndexScene)
      .Operation("OpenURL", &GameController::OpenURL)
      .Operation("QuitApplication", &GameController::QuitApplication)
      .Operation("PlaySound", &GameController::PlaySound)
      .Operation("PlaySoundFile", &GameController::PlaySoundFile)
      .Operation("PlayAlphabet", &GameController::PlayAlphabet)
      .Operation("StopSound", &GameController::StopSound)
      .Operation("SetNextIndex", &GameController::SetNextIndex)
      .Operation("SetPrevIndex", &GameController::SetPrevIndex);
}
