#pragma once
// The audio front: a looping music source and an effect source over the
// backend's AudioOutput, each with a mute flag, and a small synthesiser that
// makes the game's clips at start (there are no sound files).
// A muted source still accepts calls; unmuting does not replay them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace Engine {

using ClipPtr = std::shared_ptr<const AudioClip>;

class MusicSource {
 public:
  explicit MusicSource(AudioOutput& out) : out_(out) {}
  // Puts the clip on the source from its start, looping. Null does nothing.
  void Play(ClipPtr clip);
  void Stop();
  const AudioClip* clip() const { return clip_.get(); }
  bool playing() const { return playing_; }
  bool muted() const { return muted_; }
  void SetMuted(bool muted);

 private:
  AudioOutput& out_;
  ClipPtr clip_;
  bool playing_ = false;
  bool muted_ = false;
};

class EffectSource {
 public:
  explicit EffectSource(AudioOutput& out) : out_(out) {}
  // Plays once, over whatever still sounds. Null does nothing.
  void PlayOneShot(const ClipPtr& clip);
  bool muted() const { return muted_; }
  void SetMuted(bool muted);

 private:
  AudioOutput& out_;
  bool muted_ = false;
};

namespace Synth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
  float attack = 0.005f, decay = 0.05f, sustain = 0.6f, release = 0.05f;  // seconds, level, seconds
};

struct Note {
  float frequency = 440.0f;  // 0 is a rest
  float seconds = 0.25f;
  Wave wave = Wave::Square;
  float volume = 0.4f;
};

constexpr int kSampleRate = 44100;

// A short enveloped tone; frequency slides linearly to `endFrequency`
// (0 keeps it constant). The noise wave ignores frequencies.
AudioClip Tone(std::string name, float frequency, float seconds, Wave wave, float volume = 0.5f, Envelope envelope = {},
               float endFrequency = 0.0f);
// Notes one after another, each with its own envelope.
AudioClip Sequence(std::string name, const std::vector<Note>& notes, Envelope envelope = {});
// Sums clips sample by sample (the length of the longest), clamped to -1..1.
AudioClip Mix(std::string name, const std::vector<AudioClip>& clips);

// The game's standard clips, by name: "click", "collect_gold",
// "collect_elixir", "build", "place_unit", "music_main", "music_battle".
std::map<std::string, ClipPtr> StandardClips();

}  // namespace Synth
}  // namespace Engine
