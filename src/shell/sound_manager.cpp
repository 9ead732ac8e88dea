/*
 * Builds the clips, plays them through the App's two sources and mirrors the two mute flags. The
 * constructor registers the manager in the scene's screen registry, where instanse() and Click()
 * look it up, and the destructor takes it out again. A mute is applied at the source, so the play
 * methods don't check the flags.
 */
#include "shell/sound_manager.h"

#include "engine/scene.h"
#include "shell/shell_app.h"

#include <map>
#include <string>

SoundManager* SoundManager::instanse() { return Shell::scene().screens.Get<SoundManager>(); }

void SoundManager::Click() {
  if (SoundManager* sound = instanse()) sound->PlaySound(sound->buttonClickSound);
}

namespace {

// 1 is muted; any other int, or a value stored as text, is not.
bool StoredMute(const Engine::Preferences& preferences, const char* key) {
  if (!preferences.HasKey(key)) return false;
  return preferences.GetInt(key, 0) == 1;
}

}  // namespace

SoundManager::SoundManager(Engine::MusicSource& musicSource, Engine::EffectSource& soundSource,
                           const Engine::Preferences& preferences)
    : musicSource_(musicSource), soundSource_(soundSource) {
  Shell::scene().screens.Put<SoundManager>(*this);
  auto clips = Engine::Synth::StandardClips();
  auto clip = [&](const char* name) {
    // A name the synth doesn't know leaves its field null, which PlaySound and PlayMusic skip, so
    // a missing clip means silence.
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
  };
  mainMusic = clip("music_main");
  battleMusic = clip("music_battle");
  buttonClickSound = clip("click");
  goldCollect = clip("collect_gold");
  elixirCollect = clip("collect_elixir");
  buildStart = clip("build");
  placeUnitSound = clip("place_unit");

  musicMute_ = StoredMute(preferences, kMusicMuteKey);
  soundMute_ = StoredMute(preferences, kSoundMuteKey);
  // Both flags are pushed even when false: the sources outlive the manager, and one may still be
  // muted from before.
  musicSource_.SetMuted(musicMute_);
  soundSource_.SetMuted(soundMute_);
}

SoundManager::~SoundManager() { Shell::scene().screens.Remove<SoundManager>(*this); }

void SoundManager::PlaySound(const Engine::ClipPtr& clip) {
  if (clip) soundSource_.PlayOneShot(clip);
}

void SoundManager::PlayMusic(const Engine::ClipPtr& clip) {
  if (clip) musicSource_.Play(clip);
}

void SoundManager::SetMusicMute(bool mute) {
  musicMute_ = mute;
  musicSource_.SetMuted(mute);
}

void SoundManager::SetSoundMute(bool mute) {
  soundMute_ = mute;
  soundSource_.SetMuted(mute);
}
