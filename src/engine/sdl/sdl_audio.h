#pragma once
// AudioOutput through SDL2_mixer. Music loops on a mixer channel kept for
// it, effects take the other channels; muting silences what plays and what
// comes. Clips are converted to the device's format once and kept (a few
// dozen at most). When no audio device opens, as on a build machine, this
// logs once and stays silent while still taking every call. Main thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/platform.h"

struct Mix_Chunk;

namespace Engine {

class SdlAudio final : public AudioOutput {
 public:
  // openDevice false: silent from the start (no device is tried).
  explicit SdlAudio(bool openDevice = true, std::size_t clipCapacity = 48);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void PlayMusic(const AudioClip& clip, bool loop) override;
  void StopMusic() override;
  void PlayEffect(const AudioClip& clip) override;
  void SetMusicMuted(bool muted) override;
  void SetEffectsMuted(bool muted) override;

  bool silent() const { return !open_; }
  bool musicPlaying() const;
  bool musicMuted() const { return musicMuted_; }
  bool effectsMuted() const { return effectsMuted_; }
  std::size_t cachedClips() const { return clips_.size(); }

 private:
  struct Sound {
    std::string name;
    int sampleRate;
    std::size_t length;
    std::uint64_t digest;
    std::vector<std::uint8_t> data;  // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const AudioClip& clip);

  bool open_ = false;
  bool sdlAudio_ = false;
  int frequency_ = 0;
  std::uint16_t format_ = 0;
  int channels_ = 0;
  bool musicMuted_ = false;
  bool effectsMuted_ = false;
  Mix_Chunk* music_ = nullptr;
  std::size_t capacity_;
  std::list<Sound> clips_;  // most recent first
};

}  // namespace Engine
