#pragma once
// AnswerDeadline: the one deadline for every answer a screen waits for.
//
// A screen that disables a control until the server answers calls Expect
// when it sends, with what restores the control. The scene's dispatcher runs
// each received answer through Answer. When the deadline passes first, or
// the awaited answer does not read, the restore runs and one message box
// tells the player to try again; an answer that comes after its deadline is
// logged and dropped. A window that closes calls Forget: whatever it waited
// for is then dropped as late, and a reopened window starts afresh.
//
// Answers to one request id come in the order their requests went out, so
// each id keeps a queue and an answer belongs to the oldest entry. A deadline
// that passed is remembered for one more deadline, or until the screen tries
// again: the answer that comes next is then the new try's.
//
// Lifetime: one per scene's dispatcher (Player in the game scene, StartLoading
// in the start scene), ticked in its Update with the real time. Main thread
// only. Errors: an exception from the answer's handler goes on to the caller
// (which logs it) after the screen is restored.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "shell/requests_id.h"

class AnswerDeadline {
 public:
  using Restore = std::function<void()>;
  using Clock = std::function<double()>;

  // `clock`: real seconds (not scaled: a paused game still times out).
  explicit AnswerDeadline(Clock clock) : clock_(std::move(clock)) {}

  // Seconds a screen waits for an answer; one setting for every screen.
  static double& seconds();

  // The box's text in the player's language.
  static std::string NoAnswerText();

  // Starts waiting for one answer to `id`. `restore` runs when the deadline
  // passes or the answer does not read; it must not throw.
  void Expect(RequestsID id, Restore restore);
  // The screen no longer waits (closed): its answers to `id` are dropped as late.
  void Forget(RequestsID id);
  [[nodiscard]] bool Waiting(RequestsID id) const;

  // Runs `handle` for an answer to `id`, unless it came after its deadline.
  void Answer(std::int32_t id, const std::function<void()>& handle);

  // Runs the restores whose deadline has passed.
  void Tick();

 private:
  struct Entry {
    bool waiting = true;
    double deadline = 0.0;  // waiting: until then; late: forgotten then
    Restore restore;
  };
  static void Tell();

  Clock clock_;
  std::map<std::int32_t, std::deque<Entry>> entries_;
};
