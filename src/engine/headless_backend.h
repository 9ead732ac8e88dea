#pragma once
// The headless backend: no window. A fixed 1920x1080 screen, a clock that
// only moves when told (so every test is exact), events queued by the test
// driver, a RecordingRenderer and a RecordingAudio. Use it with
// MakeMemoryServices() and TestDriver (test_driver.h).

#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/recording_renderer.h"

namespace Engine {

class RecordingAudio : public AudioOutput {
 public:
  struct Call {
    std::string what;  // "music", "stop", "effect", "mute-music", "unmute-music", "mute-effects", "unmute-effects"
    std::string clip;
  };
  void PlayMusic(const AudioClip& clip, bool loop) override;
  void StopMusic() override;
  void PlayEffect(const AudioClip& clip) override;
  void SetMusicMuted(bool muted) override;
  void SetEffectsMuted(bool muted) override;

  std::vector<Call> calls;
  std::string music;  // clip on the music source, empty when stopped
  bool musicLoops = false;
  bool musicMuted = false, effectsMuted = false;
  // Effects that would have been heard (not muted), by clip name.
  std::vector<std::string> audibleEffects;
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Vec2 screen = {1920.0f, 1080.0f}) : screen_(screen) {}

  void PollEvents(std::vector<InputEvent>& out) override;
  Renderer& renderer() override { return renderer_; }
  AudioOutput& audio() override { return audio_; }
  Vec2 ScreenSize() const override { return screen_; }
  void Present() override { ++presented_; }
  bool SaveScreenshot(const std::string& path) override;
  double RealTime() const override { return clock_; }
  void SetKeepScreenOn(bool on) override { keepScreenOn_ = on; }
  void StartTextInput() override { textInput_ = true; }
  void StopTextInput() override { textInput_ = false; }
  bool TouchSupported() const override { return touchSupported; }

  // Test side.
  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  void Advance(double seconds) { clock_ += seconds; }
  void SetScreenSize(Vec2 s) { screen_ = s; }
  RecordingRenderer& recorder() { return renderer_; }
  RecordingAudio& recordingAudio() { return audio_; }
  bool keepScreenOn() const { return keepScreenOn_; }
  bool textInputActive() const { return textInput_; }
  int presented() const { return presented_; }
  bool touchSupported = false;

 private:
  Vec2 screen_;
  double clock_ = 0.0;
  std::vector<InputEvent> queue_;
  RecordingRenderer renderer_;
  RecordingAudio audio_;
  bool keepScreenOn_ = false, textInput_ = false;
  int presented_ = 0;
};

}  // namespace Engine
