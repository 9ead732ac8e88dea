/*
 * Records audio requests for tests to read back and hands queued input to the caller. The audio
 * methods log the call first, then update plain fields that mirror what would be playing;
 * PollEvents drains the queue that Push fills.
 */
#include "engine/headless_backend.h"

#include "engine/log.h"

namespace Engine {

void RecordingAudio::PlayMusic(const AudioClip& clip, bool loop) {
  calls.push_back({"music", clip.name});
  music = clip.name;
  musicLoops = loop;
}

void RecordingAudio::StopMusic() {
  // The clip is logged before music is cleared, or the entry would carry an empty name.
  calls.push_back({"stop", music});
  music.clear();
}

void RecordingAudio::PlayEffect(const AudioClip& clip) {
  calls.push_back({"effect", clip.name});
  if (!effectsMuted) audibleEffects.push_back(clip.name);
}

void RecordingAudio::SetMusicMuted(bool muted) {
  calls.push_back({muted ? "mute-music" : "unmute-music", {}});
  musicMuted = muted;
}

void RecordingAudio::SetEffectsMuted(bool muted) {
  calls.push_back({muted ? "mute-effects" : "unmute-effects", {}});
  effectsMuted = muted;
}

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) {
  for (auto& e : queue_) out.push_back(std::move(e));
  queue_.clear();
}

bool HeadlessBackend::SaveScreenshot(const std::string& path) {
  Log::Warn("the headless backend draws no pixels; no screenshot written to {}", path);
  return false;
}

}  // namespace Engine
