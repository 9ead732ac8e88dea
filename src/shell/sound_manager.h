#pragma once
// Music and sound effects under the player's mute settings. The clips are
// generated at start (there are no sound files); the screens play them by
// field. The mute flags are read from "music_mute" and "sound_mute" (1 means
// muted) when the manager is made; writing a flag mutes or unmutes its
// source at once, and storing the choice is the settings screen's work.
//
// Ownership: the scene owns the manager; the sources and preferences belong
// to the App and must outlive it. The last manager made is the instance.
// Main thread only.

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/preferences.h"

class SoundManager : public Engine::Object {
 public:
  SoundManager(Engine::MusicSource& musicSource, Engine::EffectSource& soundSource,
               const Engine::Preferences& preferences);
  ~SoundManager() override;
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // The one in this scene's screen registry, or null.
  static SoundManager* instanse();
  // A button's click on this scene's sound manager; nothing without one.
  static void Click();

  // Plays once on the effect source, over anything still sounding. Null does
  // nothing.
  void PlaySound(const Engine::ClipPtr& clip);
  // Puts the clip on the music source from its start, looping. Null does
  // nothing.
  void PlayMusic(const Engine::ClipPtr& clip);

  bool musicMute() const { return musicMute_; }
  bool soundMute() const { return soundMute_; }
  void SetMusicMute(bool mute);
  void SetSoundMute(bool mute);

  Engine::ClipPtr mainMusic, battleMusic, buttonClickSound, goldCollect, elixirCollect, buildStart, placeUnitSound;

  static constexpr const char* kMusicMuteKey = "music_mute";
  static constexpr const char* kSoundMuteKey = "sound_mute";

 private:
  Engine::MusicSource& musicSource_;
  Engine::EffectSource& soundSource_;
  bool musicMute_ = false;
  bool soundMute_ = false;
};
