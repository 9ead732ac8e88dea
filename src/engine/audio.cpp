/*
 * Forwards music and effect requests to the AudioOutput and computes clips as float samples. Tone
 * and Sequence append to a sample buffer through Render, which multiplies a wave by the gain from
 * Level, while Mix adds finished clips together. StandardClips builds its named set from those
 * three and returns the clips as shared const objects. Nothing random enters, because each Tone or
 * Sequence starts its own noise generator from the same seed.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Engine {

void MusicSource::Play(ClipPtr clip) {
  if (!clip) return;
  // The source holds a share of the clip because the output is given only a reference. Stop leaves
  // it in place, so clip() still names the last music afterwards.
  clip_ = std::move(clip);
  playing_ = true;
  out_.PlayMusic(*clip_, true);
}

void MusicSource::Stop() {
  playing_ = false;
  out_.StopMusic();
}

void MusicSource::SetMuted(bool muted) {
  muted_ = muted;
  out_.SetMusicMuted(muted);
}

void EffectSource::PlayOneShot(const ClipPtr& clip) {
  if (!clip) return;
  out_.PlayEffect(*clip);
}

void EffectSource::SetMuted(bool muted) {
  muted_ = muted;
  out_.SetEffectsMuted(muted);
}

namespace Synth {

namespace {

// Deterministic noise so clips are the same every run.
struct Lcg {
  std::uint32_t s = 0x12345678u;
  float Next() {
    // Unsigned overflow wraps modulo 2^32, and the generator relies on that.
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result covers -1 up to but not including 1.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  }
};

// Gain at time t of a note lasting `total` seconds. With the default envelope and a total of 0.25,
// t = 0.03 is halfway through the decay and gives 1 - 0.4 * 0.5 = 0.8.
float Level(const Envelope& e, float t, float total) {
  float level;
  if (t < e.attack) level = e.attack > 0.0f ? t / e.attack : 1.0f;
  else if (t < e.attack + e.decay) level = 1.0f - (1.0f - e.sustain) * ((t - e.attack) / std::max(e.decay, 1e-6f));
  else level = e.sustain;
  const float releaseStart = total - e.release;
  // Release scales whichever stage is active, so a note too short to reach sustain still fades
  // towards zero. In the example above it starts at 0.2, and t = 0.225 gives 0.6 * 0.5 = 0.3.
  if (t > releaseStart && e.release > 0.0f) level *= std::max(0.0f, (total - t) / e.release);
  return level;
}

void Render(std::vector<float>& out, float freq, float endFreq, float seconds, Wave wave, float volume,
            const Envelope& env, Lcg& noise) {
  // Fractions of a sample are dropped, and a negative length adds nothing. 0.25 s gives 11025
  // samples.
  const int n = std::max(0, static_cast<int>(seconds * kSampleRate));
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float f = endFreq > 0.0f ? freq + (endFreq - freq) * (t / seconds) : freq;
    // Adding up the phase step by step keeps the wave continuous while the frequency slides;
    // computing it from f * t would bend the pitch wrongly.
    phase += static_cast<double>(f) / kSampleRate;
    // Keeping the phase in 0..1 preserves its precision when it is narrowed to float.
    phase -= std::floor(phase);
    const float p = static_cast<float>(phase);
    float s = 0.0f;
    switch (wave) {
      case Wave::Sine: s = std::sin(2.0f * std::numbers::pi_v<float> * p); break;
      case Wave::Square: s = p < 0.5f ? 1.0f : -1.0f; break;
      case Wave::Triangle: s = 4.0f * std::fabs(p - 0.5f) - 1.0f; break;
      case Wave::Saw: s = 2.0f * p - 1.0f; break;
      case Wave::Noise: s = noise.Next(); break;
    }
    // A rest still writes its samples as silence, so the notes after it keep their time.
    if (freq <= 0.0f && wave != Wave::Noise) s = 0.0f;
    out.push_back(s * volume * Level(env, t, seconds));
  }
}

}  // namespace

AudioClip Tone(std::string name, float frequency, float seconds, Wave wave, float volume, Envelope envelope,
               float endFrequency) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = kSampleRate;
  Lcg noise;
  Render(clip.samples, frequency, endFrequency, seconds, wave, volume, envelope, noise);
  return clip;
}

AudioClip Sequence(std::string name, const std::vector<Note>& notes, Envelope envelope) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = kSampleRate;
  Lcg noise;
  // Every note restarts its phase and envelope, but the noise runs on, so two noise notes in a row
  // differ.
  for (const Note& n : notes) Render(clip.samples, n.frequency, 0.0f, n.seconds, n.wave, n.volume, envelope, noise);
  return clip;
}

AudioClip Mix(std::string name, const std::vector<AudioClip>& clips) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = kSampleRate;
  std::size_t len = 0;
  for (const auto& c : clips) len = std::max(len, c.samples.size());
  // Starting from silence at the full length lets shorter clips simply end early in the sum.
  clip.samples.assign(len, 0.0f);
  for (const auto& c : clips)
    for (std::size_t i = 0; i < c.samples.size(); ++i) clip.samples[i] += c.samples[i];
  // Clamping waits until all clips are added; clamping during the sum would make the result depend
  // on their order.
  for (float& s : clip.samples) s = std::clamp(s, -1.0f, 1.0f);
  return clip;
}

std::map<std::string, ClipPtr> StandardClips() {
  auto make = [](AudioClip c) { return std::make_shared<const AudioClip>(std::move(c)); };
  std::map<std::string, ClipPtr> clips;
  clips["click"] = make(Tone("click", 1200.0f, 0.04f, Wave::Square, 0.3f, {0.001f, 0.01f, 0.4f, 0.02f}));
  clips["collect_gold"] =
      make(Sequence("collect_gold", {{988.0f, 0.06f, Wave::Square, 0.3f}, {1319.0f, 0.12f, Wave::Square, 0.3f}}));
  clips["collect_elixir"] = make(Tone("collect_elixir", 400.0f, 0.25f, Wave::Sine, 0.5f, {}, 900.0f));
  // The volumes add up to at most 0.85, so the clamp in Mix does not distort this clip.
  clips["build"] = make(Mix("build", {Tone("", 0.0f, 0.18f, Wave::Noise, 0.35f, {0.001f, 0.05f, 0.2f, 0.1f}),
                                      Tone("", 110.0f, 0.18f, Wave::Triangle, 0.5f)}));
  clips["place_unit"] = make(Tone("place_unit", 300.0f, 0.1f, Wave::Triangle, 0.5f, {}, 150.0f));
  // Two short loops: C major for the base, A minor for battles.
  const float c4 = 261.63f, e4 = 329.63f, g4 = 392.0f, a4 = 440.0f, c5 = 523.25f, b3 = 246.94f, d4 = 293.66f;
  std::vector<Note> mainNotes, battleNotes;
  for (float f : {c4, e4, g4, e4, a4, g4, e4, d4, c4, e4, g4, c5, g4, e4, d4, c4})
    mainNotes.push_back({f, 0.3f, Wave::Triangle, 0.25f});
  for (float f : {a4, c5, a4, e4, a4, c5, b3, e4}) battleNotes.push_back({f, 0.18f, Wave::Square, 0.2f});
  // Sixteen notes of 0.3 s make a loop of about 4.8 s. The last note's release brings it near
  // silence, which hides the jump back to the start.
  clips["music_main"] = make(Sequence("music_main", mainNotes, {0.01f, 0.05f, 0.7f, 0.05f}));
  clips["music_battle"] = make(Sequence("music_battle", battleNotes, {0.005f, 0.04f, 0.5f, 0.03f}));
  return clips;
}

}  // namespace Synth
}  // namespace Engine
