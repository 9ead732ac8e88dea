#include "shell/answer_deadline.h"

#include <vector>

#include "engine/log.h"
#include "shell/language.h"
#include "shell/message_box.h"

namespace {

std::string_view NameOf(std::int32_t id) {
  const std::string_view name = RequestName(id);
  return name.empty() ? std::string_view("?") : name;
}

std::string OkText() {
  switch (Language::Current()) {
    case Language::LanguageID::persian: return "باشه";
    case Language::LanguageID::chinese: return "确定";
    default: return "OK";
  }
}

}  // namespace

double& AnswerDeadline::seconds() {
  static double value = 15.0;
  return value;
}

std::string AnswerDeadline::NoAnswerText() {
  switch (Language::Current()) {
    case Language::LanguageID::persian: return "پاسخ سرور نرسید. لطفاً دوباره تلاش کنید.";
    case Language::LanguageID::chinese: return "没有收到服务器的回应，请重试。";
    default: return "The server's answer did not come. Please try again.";
  }
}

void AnswerDeadline::Expect(RequestsID id, Restore restore) {
  auto& queue = entries_[ToInt(id)];
  // A new try supersedes the tries that timed out: the next answer is taken
  // as this one's, rather than dropped for an answer that may never come.
  std::erase_if(queue, [](const Entry& e) { return !e.waiting; });
  queue.push_back(Entry{true, clock_() + seconds(), std::move(restore)});
}

void AnswerDeadline::Forget(RequestsID id) {
  const auto it = entries_.find(ToInt(id));
  if (it == entries_.end()) return;
  const double forgetAt = clock_() + seconds();
  for (Entry& e : it->second) {
    if (!e.waiting) continue;
    e.waiting = false;
    e.deadline = forgetAt;
    e.restore = nullptr;
  }
}

bool AnswerDeadline::Waiting(RequestsID id) const {
  const auto it = entries_.find(ToInt(id));
  if (it == entries_.end()) return false;
  for (const Entry& e : it->second)
    if (e.waiting) return true;
  return false;
}

void AnswerDeadline::Answer(std::int32_t id, const std::function<void()>& handle) {
  const auto it = entries_.find(id);
  if (it == entries_.end() || it->second.empty()) {
    handle();  // nobody here waits for it: the screens check their own state
    return;
  }
  Entry entry = std::move(it->second.front());
  it->second.pop_front();
  if (it->second.empty()) entries_.erase(it);
  if (!entry.waiting) {
    Engine::Log::Warn("The answer to request {} ({}) came after its deadline and was dropped", id, NameOf(id));
    return;
  }
  try {
    handle();
  } catch (...) {
    // An awaited answer that does not read is as good as lost.
    if (entry.restore) entry.restore();
    Tell();
    throw;
  }
}

void AnswerDeadline::Tick() {
  if (entries_.empty()) return;
  const double now = clock_();
  std::vector<Restore> due;
  for (auto it = entries_.begin(); it != entries_.end();) {
    for (Entry& e : it->second) {
      if (now < e.deadline) continue;
      if (e.waiting) {
        Engine::Log::Warn("No answer to request {} ({}) in {} s", it->first, NameOf(it->first), seconds());
        e.waiting = false;
        e.deadline = now + seconds();
        if (e.restore) due.push_back(std::move(e.restore));
        e.restore = nullptr;
      }
    }
    // Late entries are forgotten from the front only: the queue keeps its order.
    auto& queue = it->second;
    while (!queue.empty() && !queue.front().waiting && now >= queue.front().deadline) queue.pop_front();
    it = queue.empty() ? entries_.erase(it) : std::next(it);
  }
  if (due.empty()) return;
  // Restores may send again and so add entries: they run after the walk.
  for (Restore& r : due) r();
  Tell();
}

void AnswerDeadline::Tell() {
  // A box already shown (a lost connection, say) says more than this one.
  if (MessageBox::isActive()) return;
  MessageBox::Open(
      MessageLayout::message, 0.8f, true,
      [](int, int button) {
        if (button >= 0) MessageBox::Close();
      },
      std::vector<std::string>{NoAnswerText()}, std::vector<std::string>{OkText()});
}
