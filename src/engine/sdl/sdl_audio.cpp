/*
 * Plays clips as SDL_mixer chunks, with music on channel 0 and effects on the rest. ChunkFor turns
 * a clip into device-format bytes, or finds the ones made earlier, and the play methods hand the
 * chunk to a channel. The constructor sets open_ only after the whole device setup has succeeded,
 * and the play methods check it first because conversion needs the device's format. music_ marks
 * the chunk that eviction must pass over.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace Engine {

namespace {

constexpr int kMusicChannel = 0;
constexpr int kChannels = 16;
// Longest clip taken: a little over six minutes at 44.1 kHz.
constexpr std::size_t kMaxSamples = 16u << 20;

// Hashes the bit patterns in order rather than the float values, so 0.0 and -0.0 give different
// digests. It tells apart clips that share a name, rate and length but differ in content.
std::uint64_t DigestOf(const std::vector<float>& samples) {
  std::uint64_t h = 1469598103934665603ull;
  for (float f : samples) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h;
}

}  // namespace

// Each failure undoes the steps before it and leaves open_ false. The minimum of two clips leaves
// room for both the newest clip and the playing music in ChunkFor.
SdlAudio::SdlAudio(bool openDevice, std::size_t clipCapacity) : capacity_(clipCapacity < 2 ? 2 : clipCapacity) {
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warn("audio: no audio system ({}); sound is off", SDL_GetError());
    return;
  }
  sdlAudio_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warn("audio: no output device ({}); sound is off", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
    return;
  }
  int channels = 0;
  // The device may have opened with a different format from the one asked for, so clips are
  // converted to what this reports.
  if (Mix_QuerySpec(&frequency_, &format_, &channels) == 0) {
    Log::Warn("audio: the device gave no format; sound is off");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
    return;
  }
  channels_ = channels;
  Mix_AllocateChannels(kChannels);
  // Reserves channel 0, so a request for any free channel (-1) in PlayEffect cannot take the
  // music's place.
  Mix_ReserveChannels(1);
  open_ = true;
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Playback stops before the chunks and their sample buffers go, since the mixer reads those
  // buffers directly.
  Mix_HaltChannel(-1);
  for (auto& s : clips_) Mix_FreeChunk(s.chunk);
  clips_.clear();
  Mix_CloseAudio();
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::ChunkFor(const AudioClip& clip) {
  if (clip.samples.empty()) return nullptr;
  if (clip.sampleRate < 1000 || clip.sampleRate > 384000 || clip.samples.size() > kMaxSamples) {
    Log::Error("audio: clip {} not played ({} samples at {} Hz)", clip.name, clip.samples.size(), clip.sampleRate);
    return nullptr;
  }
  const std::uint64_t digest = DigestOf(clip.samples);
  for (auto it = clips_.begin(); it != clips_.end(); ++it) {
    if (it->name == clip.name && it->sampleRate == clip.sampleRate && it->length == clip.samples.size() &&
        it->digest == digest) {
      clips_.splice(clips_.begin(), clips_, it);
      return clips_.front().chunk;
    }
  }

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_), frequency_) <
      0) {
    Log::Error("audio: clip {} cannot be converted: {}", clip.name, SDL_GetError());
    return nullptr;
  }
  const std::size_t bytes = clip.samples.size() * sizeof(float);
  Sound sound{clip.name, clip.sampleRate, clip.samples.size(), digest, {}, nullptr};
  // SDL converts in place, so the buffer must hold the largest intermediate result. For example,
  // 1000 mono floats at 22050 Hz are 4000 bytes, but become about 8000 as 16-bit stereo at 44100
  // Hz.
  sound.data.resize(bytes * static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  auto* out = reinterpret_cast<float*>(sound.data.data());
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    float v = clip.samples[i];
    // NaN fails both comparisons and would pass through the clamp, so it is turned into silence
    // first.
    out[i] = std::isnan(v) ? 0.0f : (v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v));
  }
  if (cvt.needed) {
    cvt.buf = sound.data.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      Log::Error("audio: clip {} cannot be converted: {}", clip.name, SDL_GetError());
      return nullptr;
    }
    sound.data.resize(static_cast<std::size_t>(cvt.len_cvt));
  } else {
    sound.data.resize(bytes);
  }
  // The chunk borrows the buffer rather than copying it. Moving the Sound into the list keeps the
  // vector's allocation, so the pointer holds, but data must not be resized from here on.
  sound.chunk = Mix_QuickLoad_RAW(sound.data.data(), static_cast<Uint32>(sound.data.size()));
  if (!sound.chunk) {
    Log::Error("audio: clip {} cannot be loaded: {}", clip.name, Mix_GetError());
    return nullptr;
  }
  clips_.push_front(std::move(sound));
  // With capacity 2 and the order new, B, music, the victim steps back from music to B. The chunk
  // is freed before its entry, so no channel still reads the buffer when it goes.
  while (clips_.size() > capacity_) {
    auto victim = std::prev(clips_.end());
    if (victim->chunk == music_) victim = std::prev(victim);  // the music playing stays
    Mix_FreeChunk(victim->chunk);                             // halts any channel still on it
    clips_.erase(victim);
  }
  return clips_.front().chunk;
}

void SdlAudio::PlayMusic(const AudioClip& clip, bool loop) {
  if (!open_) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  music_ = chunk;
  Mix_Volume(kMusicChannel, musicMuted_ ? 0 : MIX_MAX_VOLUME);
  if (Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0) < 0) {
    Log::Error("audio: music {} did not start: {}", clip.name, Mix_GetError());
  }
}

void SdlAudio::StopMusic() {
  // Once this is null, the clip can be evicted like any other.
  music_ = nullptr;
  if (open_) Mix_HaltChannel(kMusicChannel);
}

void SdlAudio::PlayEffect(const AudioClip& clip) {
  if (!open_ || effectsMuted_) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int channel = Mix_PlayChannel(-1, chunk, 0);  // all channels busy: this one is dropped
  // The volume can only be set now, because the mixer has just chosen the channel.
  if (channel >= 0) Mix_Volume(channel, MIX_MAX_VOLUME);
}

void SdlAudio::SetMusicMuted(bool muted) {
  musicMuted_ = muted;
  if (open_) Mix_Volume(kMusicChannel, muted ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::SetEffectsMuted(bool muted) {
  effectsMuted_ = muted;
  if (!open_) return;
  // Only the volume changes, so effects already running go on silently and can be heard again if
  // unmuted before they end.
  for (int ch = kMusicChannel + 1; ch < kChannels; ++ch) Mix_Volume(ch, muted ? 0 : MIX_MAX_VOLUME);
}

// music_ stays set after an unlooped clip ends, so the channel itself has to be asked.
bool SdlAudio::musicPlaying() const { return open_ && music_ && Mix_Playing(kMusicChannel) != 0; }

}  // namespace Engine
