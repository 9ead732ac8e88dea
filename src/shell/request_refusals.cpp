/*
 * Turns a refused request's result code into one fixed sentence in the current language and shows
 * it in the scene's message box. Show gets its text from ReasonText, which looks up the entry with
 * ReasonOf and picks the translation with InLanguage. An empty string means there is nothing to
 * tell, and Show then opens no box.
 */
#include "shell/request_refusals.h"

#include <vector>

#include "shell/language.h"
#include "shell/message_box.h"

namespace RequestRefusals {

namespace {

// The entries below are filled by position, so the order must stay English, Persian, Chinese.
struct Words {
  const char* en;
  const char* fa;
  const char* zh;
};

constexpr Words kNoResources{"Not enough resources.", "منابع کافی نیست.", "资源不足。"};
constexpr Words kMaxLevel{"This building is already at its highest level.", "این ساختمان در بالاترین سطح است.",
                          "该建筑已达到最高等级。"};
constexpr Words kPlaceTaken{"That place is already taken.", "این مکان پر است.", "该位置已被占用。"};
constexpr Words kNoBuilder{"No builder is free.", "هیچ سازنده‌ای آزاد نیست.",
                           "没有空闲的建筑工人。"};
constexpr Words kLimit{
    "You have as many of these buildings as your town hall allows.",
    "به حداکثر تعداد این ساختمان برای تالار شهر خود رسیده‌اید.",
    "已达到大本营允许的该建筑数量上限。"};
constexpr Words kNoGems{"Not enough gems.", "جواهر کافی نیست.", "宝石不足。"};
constexpr Words kBuildRefused{"The server did not accept this building.", "سرور این ساختمان را نپذیرفت.",
                              "服务器没有接受这个建筑。"};
constexpr Words kUpgradeRefused{"The server did not accept this upgrade.", "سرور این ارتقا را نپذیرفت.",
                                "服务器没有接受这次升级。"};
constexpr Words kInstantRefused{"The construction could not be finished now.", "ساخت اکنون تمام نشد.",
                                "现在无法立即完成建造。"};
constexpr Words kOk{"OK", "باشه", "确定"};

// Reads the language on each call; any language other than Persian or Chinese gets English.
std::string InLanguage(const Words& w) {
  switch (Language::Current()) {
    case Language::LanguageID::persian: return w.fa;
    case Language::LanguageID::chinese: return w.zh;
    default: return w.en;
  }
}

// A code has meaning only together with its request: 2 is lack of resources for BUILD but lack of
// gems for INSTANTBUILD. Unlisted codes get the request's general refusal, so a BUILD code of 0
// gives kBuildRefused. The pointer is to a static constant and stays valid; null means no reason.
const Words* ReasonOf(RequestsID request, int code) {
  if (code == 1) return nullptr;
  switch (request) {
    case RequestsID::BUILD:
      switch (code) {
        case 2: return &kNoResources;
        case 3: return &kMaxLevel;
        case 4: return &kPlaceTaken;
        case 5: return &kNoBuilder;
        case 6: return &kLimit;
        default: return &kBuildRefused;
      }
    case RequestsID::UPGRADE:
      switch (code) {
        case 2: return &kNoResources;
        case 3: return &kMaxLevel;
        case 5: return &kNoBuilder;
        case 6: return &kLimit;
        default: return &kUpgradeRefused;
      }
    case RequestsID::INSTANTBUILD: return code == 2 ? &kNoGems : &kInstantRefused;
    default: return nullptr;
  }
}

}  // namespace

std::string ReasonText(RequestsID request, int code) {
  const Words* w = ReasonOf(request, code);
  return w ? InLanguage(*w) : std::string();
}

void Show(RequestsID request, int code) {
  std::string reason = ReasonText(request, code);
  if (reason.empty() || !MessageBox::instance()) return;
  MessageBox::Open(
      MessageLayout::message, 0.8f, true,
      [](int, int button) {
        // A negative button index leaves the box open.
        if (button >= 0) MessageBox::Close();
      },
      std::vector<std::string>{std::move(reason)}, std::vector<std::string>{InLanguage(kOk)});
}

}  // namespace RequestRefusals
