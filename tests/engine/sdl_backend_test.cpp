// The SDL backend offscreen: SDL events turned into input events (mouse and
// touch kept apart), audio with a device and without, the clock and flags.

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_backend.h"
#include "support/sdl_offscreen.h"

namespace Engine {
namespace {

using Type = InputEvent::Type;

// Gives each test its own 800 by 600 offscreen backend. Most checks hand a made-up SDL event
// straight to Translate, so they depend neither on the SDL queue nor on real devices.
class SdlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = SdlTest::Offscreen(800, 600);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use backend
    // without checking it.
    ASSERT_TRUE(backend);
  }
  // Starts from an empty list on each call, so an empty result means that the event was dropped.
  std::vector<InputEvent> Translate(const SDL_Event& e) {
    std::vector<InputEvent> out;
    backend->Translate(e, out);
    return out;
  }
  // SDL_Event is a union, so the fields must be written through the member that belongs to the
  // type: motion for moves, button for presses and releases.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    return e;
  }
  // x and y are fractions of the window, not pixels. The default touch id only has to differ from
  // SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  }
  std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlEvents, MouseButtonsMotionAndWheel) {
  auto move = Translate(Mouse(SDL_MOUSEMOTION, 12, 34));
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].type, Type::MouseMove);
  EXPECT_EQ(move[0].position, (Vec2{12, 34}));

  struct Case {
    Uint32 type;
    Uint8 button;
    Type expect;
  };
  for (Case c : {Case{SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, Type::MouseDown},
                 Case{SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, Type::MouseUp},
                 Case{SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, Type::MouseDown},
                 Case{SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, Type::MouseUp}}) {
    auto out = Translate(Mouse(c.type, 5, 6, 0, c.button));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, c.expect);
    // The button keeps SDL's own number, with no mapping in between.
    EXPECT_EQ(out[0].button, c.button);
    EXPECT_EQ(out[0].position, (Vec2{5, 6}));
  }

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.mouseX = 100;
  wheel.wheel.mouseY = 200;
  auto up = Translate(wheel);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].type, Type::MouseWheel);
  // The whole step was 1 and the precise one 1.5, so it is the precise value that gets through.
  EXPECT_EQ(up[0].wheel, 1.5f);
  EXPECT_EQ(up[0].position, (Vec2{100, 200}));
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // natural scrolling: SDL reports it reversed
  EXPECT_EQ(Translate(wheel).at(0).wheel, -1.5f);
  wheel.wheel.y = 0;
  wheel.wheel.preciseY = 0.0f;
  wheel.wheel.x = 3;  // sideways only
  EXPECT_TRUE(Translate(wheel).empty());
}

TEST_F(SdlEvents, TouchAndMouseStayApart) {
  // SDL's mouse events made from a touch are dropped...
  EXPECT_TRUE(Translate(Mouse(SDL_MOUSEMOTION, 1, 2, SDL_TOUCH_MOUSEID)).empty());
  EXPECT_TRUE(Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 2, SDL_TOUCH_MOUSEID)).empty());
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.which = SDL_TOUCH_MOUSEID;
  wheel.wheel.y = 1;
  EXPECT_TRUE(Translate(wheel).empty());
  // ...and so are touches made from the mouse.
  EXPECT_TRUE(Translate(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID)).empty());

  // Real fingers: fractions of the screen become pixels, ids are kept.
  struct Case {
    Uint32 type;
    Type expect;
  };
  // On the 800 by 600 screen 0.25 becomes x 200 and 0.5 becomes y 300.
  for (Case c : {Case{SDL_FINGERDOWN, Type::TouchDown}, Case{SDL_FINGERMOTION, Type::TouchMove},
                 Case{SDL_FINGERUP, Type::TouchUp}}) {
    auto out = Translate(Finger(c.type, 0.25f, 0.5f, 42));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, c.expect);
    EXPECT_EQ(out[0].position, (Vec2{200, 300}));
    EXPECT_EQ(out[0].finger, 42);
  }
  // NaN has no pixel to map to, so the whole event is dropped.
  EXPECT_TRUE(Translate(Finger(SDL_FINGERDOWN, NAN, 0.5f, 1)).empty());
}

TEST_F(SdlEvents, TextKeysAndQuit) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // This letter takes two bytes in UTF-8, so a translation that handled single bytes as characters
  // would break it.
  std::strcpy(text.text.text, "س");
  auto typed = Translate(text);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].type, Type::TextInput);
  EXPECT_EQ(typed[0].text, "س");
  // The text buffer is full to the brim with no terminator: read no further.
  std::memset(text.text.text, 'a', sizeof text.text.text);
  EXPECT_EQ(Translate(text).at(0).text, std::string(sizeof text.text.text, 'a'));

  struct Case {
    SDL_Keycode sym;
    InputEvent::Key key;
  };
  // Return and the keypad's Enter are separate SDL keys that must arrive as the same one.
  for (Case c : {Case{SDLK_BACKSPACE, InputEvent::Key::Backspace}, Case{SDLK_DELETE, InputEvent::Key::Delete},
                 Case{SDLK_LEFT, InputEvent::Key::Left}, Case{SDLK_RIGHT, InputEvent::Key::Right},
                 Case{SDLK_HOME, InputEvent::Key::Home}, Case{SDLK_END, InputEvent::Key::End},
                 Case{SDLK_RETURN, InputEvent::Key::Enter}, Case{SDLK_KP_ENTER, InputEvent::Key::Enter},
                 Case{SDLK_ESCAPE, InputEvent::Key::Escape}, Case{SDLK_TAB, InputEvent::Key::Tab}}) {
    auto out = Translate(Key(c.sym));
    ASSERT_EQ(out.size(), 1u) << c.sym;
    EXPECT_EQ(out[0].type, Type::KeyDown);
    EXPECT_EQ(out[0].key, c.key);
  }
  EXPECT_TRUE(Translate(Key(SDLK_a)).empty());              // letters arrive as text
  EXPECT_TRUE(Translate(Key(SDLK_v, KMOD_LCTRL)).empty());  // no field is taking text

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(Translate(quit).at(0).type, Type::Quit);
  SDL_Event other{};
  other.type = SDL_JOYAXISMOTION;
  EXPECT_TRUE(Translate(other).empty());
}

TEST_F(SdlEvents, PollReadsTheQueueInOrder) {
  std::vector<InputEvent> drained;
  // Without this, leftover start-up events would upset the count below.
  backend->PollEvents(drained);  // whatever SDL queued at start
  SDL_Event a = Mouse(SDL_MOUSEMOTION, 1, 1);
  SDL_Event b = Mouse(SDL_MOUSEMOTION, 2, 2, SDL_TOUCH_MOUSEID);
  SDL_Event c = Mouse(SDL_MOUSEBUTTONDOWN, 3, 3);
  // SDL_PushEvent returns 1 only when the event was really queued; 0 means it was filtered out.
  ASSERT_EQ(SDL_PushEvent(&a), 1);
  ASSERT_EQ(SDL_PushEvent(&b), 1);
  ASSERT_EQ(SDL_PushEvent(&c), 1);
  std::vector<InputEvent> out{InputEvent{}};  // appends, keeps what was there
  backend->PollEvents(out);
  // The placeholder, a and c make three; b comes from a touch and is dropped.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].position, (Vec2{1, 1}));
  EXPECT_EQ(out[2].type, Type::MouseDown);
}

TEST(SdlBackendOffscreen, ClockFlagsAndSize) {
  auto b = SdlTest::Offscreen(320, 240);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->offscreen());
  EXPECT_EQ(b->ScreenSize(), (Vec2{320, 240}));
  EXPECT_FALSE(b->TouchSupported());
  double t0 = b->RealTime();
  EXPECT_GE(t0, 0.0);
  double t1 = b->RealTime();
  // Two readings may fall on the same tick, so equal times are accepted.
  EXPECT_GE(t1, t0);
  b->SetKeepScreenOn(true);
  EXPECT_TRUE(b->keepScreenOn());
  b->SetKeepScreenOn(false);
  EXPECT_FALSE(b->keepScreenOn());
  b->StartTextInput();
  EXPECT_TRUE(b->textInputActive());
  b->StopTextInput();
  EXPECT_FALSE(b->textInputActive());

  SdlOptions odd;
  odd.offscreen = true;
  odd.audio = false;
  odd.width = -5;
  odd.height = 1 << 30;
  auto clamped = SdlBackend::Create(odd);
  ASSERT_TRUE(clamped);
  // Sizes are clamped rather than refused: -5 rises to 1, and 1 << 30 comes down to 16384.
  EXPECT_EQ(clamped->ScreenSize(), (Vec2{1, 16384}));
}

// Makes a sine tone at half volume. The default 0.2 seconds give 0.2 * 22050 = 4410 samples, and a
// step of 0.1 radians per sample is about 351 Hz. Tests vary the name to get separate entries in
// the audio cache.
AudioClip Beep(const std::string& name, float seconds = 0.2f) {
  AudioClip c;
  c.name = name;
  c.sampleRate = 22050;
  c.samples.resize(static_cast<std::size_t>(seconds * 22050));
  for (std::size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
  return c;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer from getenv. had_ tells a
    // variable that was unset from one that was empty.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(SdlAudioOutput, PlaysAndMutesOnADevice) {
  // Must be set before SdlAudio opens its device. Being declared first, it is also restored last,
  // after audio is gone.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");  // SDL's device that plays into nothing
  SdlAudio audio;
  ASSERT_FALSE(audio.silent());
  AudioClip music = Beep("music", 1.0f);
  audio.PlayMusic(music, true);
  EXPECT_TRUE(audio.musicPlaying());
  audio.SetMusicMuted(true);
  EXPECT_TRUE(audio.musicMuted());
  EXPECT_TRUE(audio.musicPlaying());  // muted music goes on, unheard
  audio.SetMusicMuted(false);
  audio.PlayMusic(music, true);  // the same clip again is not converted again
  EXPECT_EQ(audio.cachedClips(), 1u);
  audio.StopMusic();
  EXPECT_FALSE(audio.musicPlaying());

  for (int i = 0; i < 40; ++i) audio.PlayEffect(Beep("effect" + std::to_string(i % 3)));  // more than channels
  // The 40 calls use only three names, effect0 to effect2, and with the music that makes four
  // clips.
  EXPECT_EQ(audio.cachedClips(), 4u);
  audio.SetEffectsMuted(true);
  audio.PlayEffect(Beep("muted"));
  EXPECT_EQ(audio.cachedClips(), 4u);  // nothing is even prepared while muted
  audio.SetEffectsMuted(false);

  // Clips that cannot play are refused with a log line, not a crash.
  LogCapture log;
  AudioClip bad = Beep("bad");
  bad.sampleRate = 0;
  audio.PlayEffect(bad);
  EXPECT_TRUE(log.Contains("bad"));
  AudioClip empty;
  empty.name = "empty";
  audio.PlayMusic(empty, true);
  // The music was stopped above, and a clip without samples must not start it again.
  EXPECT_FALSE(audio.musicPlaying());
  AudioClip wild = Beep("wild");
  // One sample is not a number and the other lies far outside the range of -1 to 1. No check
  // follows, since the call only has to return.
  wild.samples[0] = NAN;
  wild.samples[1] = 50.0f;
  audio.PlayEffect(wild);
}

TEST(SdlAudioOutput, EvictsOldClipsButKeepsTheMusic) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  // The second argument limits the cache to three clips.
  SdlAudio audio(true, 3);
  ASSERT_FALSE(audio.silent());
  audio.PlayMusic(Beep("music", 1.0f), true);
  for (int i = 0; i < 10; ++i) audio.PlayEffect(Beep("fx" + std::to_string(i)));
  // Eleven clips went through. The music is the oldest, but it is still playing and keeps its
  // place, which leaves two for the effects.
  EXPECT_EQ(audio.cachedClips(), 3u);
  EXPECT_TRUE(audio.musicPlaying());
}

TEST(SdlAudioOutput, WithoutADeviceIsSilentAndTakesEveryCall) {
  // SDL knows no driver of this name, so opening the device fails.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  LogCapture log;
  SdlAudio audio;
  EXPECT_TRUE(audio.silent());
  EXPECT_EQ(log.Count("sound is off"), 1u);
  audio.PlayMusic(Beep("m"), true);
  audio.PlayEffect(Beep("e"));
  audio.SetMusicMuted(true);
  audio.SetEffectsMuted(true);
  audio.StopMusic();
  EXPECT_FALSE(audio.musicPlaying());
  // The mute settings are remembered even though there is nothing to mute.
  EXPECT_TRUE(audio.musicMuted());
  EXPECT_TRUE(audio.effectsMuted());
  // Still one: the message belongs to the failed opening and is not repeated by the calls made
  // since.
  EXPECT_EQ(log.Count("sound is off"), 1u);

  // With false the audio is silent by request, not because a device failed.
  SdlAudio off(false);
  EXPECT_TRUE(off.silent());
}

}  // namespace
}  // namespace Engine
