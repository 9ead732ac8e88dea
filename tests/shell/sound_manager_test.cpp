/*
 * Drives a SoundManager over engine music and effect sources whose output is a recording fake,
 * with preferences held in memory. Each test builds its own rig and constructs the manager on it,
 * so a play or mute call travels from the manager through a source to the recorder. Checks then
 * read the manager's flags, the source's state or the recorder's lists. Stored mute values have to
 * be written before the manager is constructed, since the flags are expected right after
 * construction.
 */
#include "shell/sound_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What reached the speakers: clips played while not muted.
struct Speakers : Engine::AudioOutput {
  // music and effects take every call, muted or not; heardEffects takes only effects that arrive
  // while effectsMuted is false. Comparing the two effect lists tells a silent play from one that
  // was never made.
  std::vector<std::string> music, effects, heardEffects;
  bool loop = false, musicMuted = false, effectsMuted = false;
  void PlayMusic(const Engine::AudioClip& clip, bool looping) override {
    music.push_back(clip.name);
    loop = looping;
  }
  void StopMusic() override {}
  void PlayEffect(const Engine::AudioClip& clip) override {
    effects.push_back(clip.name);
    if (!effectsMuted) heardEffects.push_back(clip.name);
  }
  void SetMusicMuted(bool m) override { musicMuted = m; }
  void SetEffectsMuted(bool m) override { effectsMuted = m; }
};

// speakers comes first because members are initialised in declaration order and both sources are
// built from it.
struct Rig {
  Speakers speakers;
  Engine::MusicSource music{speakers};
  Engine::EffectSource effects{speakers};
  Engine::MemoryPreferences preferences;
};

TEST(SoundManager, MuteFlagsFromStoredValues) {
  struct Case {
    const char* name;
    void (*store)(Engine::Preferences&);
    bool music, sound;
  };
  const Case cases[] = {
      {"missing", [](Engine::Preferences&) {}, false, false},
      {"both 1",
       [](Engine::Preferences& p) {
         p.SetInt("music_mute", 1);
         p.SetInt("sound_mute", 1);
       },
       true, true},
      {"music only",
       [](Engine::Preferences& p) {
         p.SetInt("music_mute", 1);
         p.SetInt("sound_mute", 0);
       },
       true, false},
      {"other ints",
       [](Engine::Preferences& p) {
         // Neither 2 nor -1 mutes, so the flag means "equals 1", not "is non-zero".
         p.SetInt("music_mute", 2);
         p.SetInt("sound_mute", -1);
       },
       false, false},
      {"text",
       [](Engine::Preferences& p) {
         // A stored string "1" does not count as the integer 1, and it does not disturb the other
         // key.
         p.SetString("music_mute", "1");
         p.SetInt("sound_mute", 1);
       },
       false, true},
  };
  for (const auto& c : cases) {
    // A new rig per row keeps one row's stored keys from reaching the next.
    Rig rig;
    c.store(rig.preferences);
    SoundManager sound(rig.music, rig.effects, rig.preferences);
    EXPECT_EQ(sound.musicMute(), c.music) << c.name;
    EXPECT_EQ(sound.soundMute(), c.sound) << c.name;
    EXPECT_EQ(rig.music.muted(), c.music) << c.name;
    EXPECT_EQ(rig.effects.muted(), c.sound) << c.name;
    // Nothing plays on its own.
    EXPECT_TRUE(rig.speakers.music.empty());
    EXPECT_TRUE(rig.speakers.effects.empty());
  }
}

TEST(SoundManager, NamedClipsAreGenerated) {
  Rig rig;
  SoundManager sound(rig.music, rig.effects, rig.preferences);
  EXPECT_EQ(SoundManager::instanse(), &sound);
  for (const auto* clip : {&sound.mainMusic, &sound.battleMusic, &sound.buttonClickSound, &sound.goldCollect,
                           &sound.elixirCollect, &sound.buildStart, &sound.placeUnitSound}) {
    // ASSERT, because the next line dereferences the clip.
    ASSERT_NE(*clip, nullptr);
    EXPECT_FALSE((*clip)->samples.empty()) << (*clip)->name;
  }
}

TEST(SoundManager, PlaysMusicLoopingAndEffectsOnce) {
  Rig rig;
  SoundManager sound(rig.music, rig.effects, rig.preferences);
  sound.PlayMusic(sound.mainMusic);
  // A null clip is ignored: the list still holds one entry and the looping track keeps playing.
  sound.PlayMusic(nullptr);
  EXPECT_EQ(rig.speakers.music, (std::vector<std::string>{"music_main"}));
  EXPECT_TRUE(rig.speakers.loop);
  EXPECT_TRUE(rig.music.playing());
  sound.PlayMusic(sound.battleMusic);
  EXPECT_EQ(rig.music.clip()->name, "music_battle");

  sound.PlaySound(sound.buttonClickSound);
  sound.PlaySound(sound.buttonClickSound);  // overlaps
  sound.PlaySound(nullptr);
  EXPECT_EQ(rig.speakers.effects, (std::vector<std::string>{"click", "click"}));
}

TEST(SoundManager, MutedSourceAcceptsCallsAndUnmutingDoesNotReplay) {
  Rig rig;
  SoundManager sound(rig.music, rig.effects, rig.preferences);
  sound.SetSoundMute(true);
  EXPECT_TRUE(rig.effects.muted());
  sound.PlaySound(sound.goldCollect);
  // The muted play still reaches the output, so effects holds 1 entry while heardEffects holds 0.
  EXPECT_EQ(rig.speakers.effects.size(), 1u);
  EXPECT_TRUE(rig.speakers.heardEffects.empty());
  sound.SetSoundMute(false);
  EXPECT_TRUE(rig.speakers.heardEffects.empty());
  sound.PlaySound(sound.elixirCollect);
  EXPECT_EQ(rig.speakers.heardEffects, (std::vector<std::string>{"collect_elixir"}));

  sound.SetMusicMute(true);
  EXPECT_TRUE(rig.speakers.musicMuted);
  sound.SetMusicMute(false);
  EXPECT_FALSE(rig.speakers.musicMuted);
  // The choice is not stored by the manager.
  EXPECT_FALSE(rig.preferences.HasKey("music_mute"));
}

}  // namespace
