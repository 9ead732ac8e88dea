#pragma once
// Start here for backends. A Backend is what the frame loop needs from the
// machine: events, a renderer, a clock, audio output and the services. Two
// implementations exist: SDL (a real window, or offscreen into a PNG) and
// headless (memory services, recording audio, fixed 1920 by 1080 screen).
// Main thread only unless a method says otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"

namespace Engine {

struct InputEvent {
  enum class Type {
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    TouchDown,
    TouchMove,
    TouchUp,
    TextInput,
    KeyDown,
    Quit
  };
  enum class Key { None, Backspace, Delete, Left, Right, Home, End, Enter, Escape, Tab };

  Type type = Type::MouseMove;
  Vec2 position;            // screen pixels (mouse and touch)
  int button = 0;           // 1 left, 2 middle, 3 right
  float wheel = 0.0f;       // positive scrolls up / zooms in
  std::int64_t finger = 0;  // touch id
  std::string text;         // TextInput, UTF-8
  Key key = Key::None;
};

// One generated sound: mono float samples in -1..1.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void PlayMusic(const AudioClip& clip, bool loop) = 0;
  virtual void StopMusic() = 0;
  virtual void PlayEffect(const AudioClip& clip) = 0;
  virtual void SetMusicMuted(bool muted) = 0;
  virtual void SetEffectsMuted(bool muted) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Appends the events that arrived since the last call.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  virtual Renderer& renderer() = 0;
  virtual AudioOutput& audio() = 0;
  virtual Vec2 ScreenSize() const = 0;
  // Shows the frame just drawn (a window) or does nothing (offscreen).
  virtual void Present() = 0;
  // Writes the last drawn frame to a PNG file; false with a logged error on failure.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Seconds since the backend started, from a monotonic clock.
  virtual double RealTime() const = 0;
  virtual void SetKeepScreenOn(bool on) = 0;
  virtual void StartTextInput() = 0;
  virtual void StopTextInput() = 0;
  // Whether the device has a touch screen (wheel zoom is for those without).
  virtual bool TouchSupported() const { return false; }
};

}  // namespace Engine
