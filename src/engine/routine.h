#pragma once
// Routines: work spread over frames, written as C++20 coroutines.
//
//   Engine::Routine Blink(Engine::Image& img) {
//     for (;;) { img.Hide(); co_await Engine::WaitSeconds{0.5f}; img.Show(); co_await Engine::NextFrame{}; }
//   }
//   app.StartRoutine(Blink(image), &owner);
//
// A routine runs at once up to its first co_await. It resumes in the frame's
// routine pass (after every object's Update) when its wait is over, never in
// the frame it paused in, except EndOfFrame, which resumes at that frame's
// end. WaitSeconds counts scaled time (a time scale of 0 holds it);
// WaitRealSeconds counts real time. A routine stops when its owner object is
// destroyed or StopRoutine is called; an exception inside one is logged and
// ends only that routine. Pass arguments by value: a coroutine outlives the
// call that made it.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
  float seconds = 0.0f;
};
struct WaitRealSeconds {
  double seconds = 0.0;
};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct Wait {
    enum class Kind { None, Frame, EndOfFrame, Scaled, Real, Until } kind = Kind::None;
    double until = 0.0;  // scaled or real time to reach
    std::function<bool()> condition;
    std::int64_t frame = 0;  // frame in which it paused
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    // Set by the scheduler before each resume.
    double scaledNow = 0.0, realNow = 0.0;
    std::int64_t frameNow = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class W>
    struct Awaiter {
      promise_type& p;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter<NextFrame> await_transform(NextFrame) {
      Set(Wait::Kind::Frame, 0.0);
      return {*this};
    }
    Awaiter<EndOfFrame> await_transform(EndOfFrame) {
      Set(Wait::Kind::EndOfFrame, 0.0);
      return {*this};
    }
    Awaiter<WaitSeconds> await_transform(WaitSeconds w) {
      Set(Wait::Kind::Scaled, scaledNow + w.seconds);
      return {*this};
    }
    Awaiter<WaitRealSeconds> await_transform(WaitRealSeconds w) {
      Set(Wait::Kind::Real, realNow + w.seconds);
      return {*this};
    }
    Awaiter<WaitUntil> await_transform(WaitUntil w) {
      Set(Wait::Kind::Until, 0.0);
      wait.condition = std::move(w.condition);
      return {*this};
    }
    void Set(Wait::Kind k, double until) {
      wait.kind = k;
      wait.until = until;
      wait.condition = nullptr;
      wait.frame = frameNow;
    }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  std::coroutine_handle<promise_type> handle() const { return handle_; }

 private:
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace Engine
