#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene_object.h"

// The spine of the app: shared state that outlives scenes, the content
// catalogue and the current item, resource paths and loading, sound on the
// controller's own audio source, and scene navigation.
class GameController : public hj::Component {
 public:
  using StringList = std::vector<std::string>;

  GameController();
  static void Describe(hj::Describer<GameController>& d);

  // The most recently created scene controller.
  static std::shared_ptr<GameController> Singleton;

  // Shared state. Properties act on process-wide fields, whichever
  // controller they are reached through.
  static bool IsDebugMode();
  static void SetIsDebugMode(bool v);
  static const std::string& TestDeviceID();
  static void SetTestDeviceID(std::string v);
  static bool TagForUnderAgeOfConsent();
  static void SetTagForUnderAgeOfConsent(bool v);
  static bool IsFirstLoad();
  static void SetIsFirstLoad(bool v);
  static const std::string& Language();
  static bool IsGameOver();
  static void SetIsGameOver(bool v);
  static bool IsAnswered();
  static void SetIsAnswered(bool v);
  static bool IsWinner();
  static void SetIsWinner(bool v);
  static int PictureIndex();
  static void SetPictureIndex(int v);
  static bool Reset();
  static void SetReset(bool v);
  static hj::Color GameColor();
  static void SetGameColor(hj::Color v);
  static bool IsReading();
  static void SetIsReading(bool v);
  static int Category();
  static void SetCategory(int v);
  static int Index();
  static void SetIndex(int v);
  static const std::string& SoundWin();
  static const std::string& SoundError();
  static const std::string& ParentScene();
  static void SetParentScene(std::string v);
  // Number of controller creations so far in this process.
  static int ReloadTime();

  // Puts every shared field back to its start-of-process value (tests).
  static void ResetSharedState();

  // Creation step: becomes Singleton and counts the creation.
  void OnCreate() override;

  // Controller lookup for other components, on their creation.
  static std::shared_ptr<GameController> FindOrCreate();  // creating fallback
  static std::shared_ptr<GameController> FindOrShared();  // shared fallback

  // Screen scale against the 800 x 480 design screen.
  float GetScreenScaleWidth() const;
  float GetScreenScaleHeight() const;
  int GetScaleSizeWidth(int p_Size) const;
  int GetScaleSizeHeight(int p_Size) const;

  // Catalogue.
  StringList GetObjects() const;
  StringList getTextObjects() const;
  std::string GetObject() const;
  std::string getTextObject() const;
  void SetNextIndex();
  void SetPrevIndex();

  // Resource paths.
  std::string getPicturePath(int idx) const;
  std::string getPictureLocation(int idx) const;
  std::string GetAudioLocation() const;
  const StringList& getObjectsConnect(int idx) const;
  const StringList& GetObjectsTextConnect(int idx) const;
  std::string getObjectConnect(int idx) const;
  std::string GetObjectTextConnect(int idx) const;
  std::string getPictureConnect(int idx) const;

  // Loading: nothing when the store has no resource of that kind there.
  hj::SpritePtr LoadSprite(const std::string& p_strFilePath) const;
  hj::SpritePtr LoadSpriteObject(int id) const;
  hj::SpritePtr LoadSpriteConnect(int id) const;
  hj::TexturePtr LoadTexture(const std::string& p_strFilePath) const;
  hj::TexturePtr LoadTextureObject(int id) const;
  hj::TexturePtr LoadTextureConnect(int id) const;
  hj::AudioClipPtr LoadAudioClip(const std::string& p_strFilePath) const;
  hj::AudioClipPtr LoadAudioClip() const;
  hj::AudioClipPtr LoadAudioClipConnect(int idx) const;

  // Sound on the controller's own audio source; nothing on a detached one.
  void PlaySoundFile(const std::string& p_strFilePath);
  void PlayAudioClip(hj::AudioClipPtr myAudioClip);
  void PlaySound();
  void PlayAlphabet(const std::string& p_strAlphabet);
  void StopSound();
  bool IsPlayingSound() const;

  // Navigation.
  void GoHome();
  void ReloadScene();
  void LoadScene(const std::string& sceneName);
  void LoadSceneSetParent(const std::string& sceneName);
  void LoadParentScene();
  void LoadPrevIndexScene();
  void LoadNextIndexScene();
  void OpenURL(const std::string& launchURL);
  void QuitApplication();

  // The catalogue lists (read-only after construction).
  StringList arrHijaiyah, arrHijaiyahText;
  StringList arrHijaiyah_1, arrHijaiyah_2, arrHijaiyah_3;
  StringList arrHijaiyahText_1, arrHijaiyahText_2, arrHijaiyahText_3;
  StringList arrHijaiyahSamples_1, arrHijaiyahSamples_2, arrHijaiyahSamples_3;
  StringList arrHijaiyahSamplesText_1, arrHijaiyahSamplesText_2, arrHijaiyahSamplesText_3;
  StringList arrFathah, arrFathahText, arrKasroh, arrKasrohText, arrDhommah, arrDhommahText;
  StringList arrFathatain, arrFathatainText, arrKasrotain, arrKasrotainText, arrDhommatain, arrDhommatainText;
  StringList arrSukun, arrSukunText, arrTasydid, arrTasydidText;
  StringList arrSukunSamples, arrSukunSamplesText, arrTasydidSamples, arrTasydidSamplesText;

 private:
  struct SharedState;
  // The process-wide fields, made on first use.
  static SharedState& Shared();

  hj::AudioSource* audio() const;
  // The names or texts of a category other than the joined example words.
  const StringList& ListOf(int category, bool texts) const;
  // The three lists of example words (category 11), names or texts, in order.
  std::array<const StringList*, 3> SampleLists(bool texts) const;
  StringList JoinedSamples(bool texts) const;
  // Entry i of the current category's names or texts; empty outside it.
  std::string CurrentEntry(bool texts) const;
};

