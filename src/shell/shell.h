#pragma once
// Start here: the application shell every screen uses.
//
//   message_box.h        the one modal box of a scene (five layouts)
//   language.h           the player's language, display names, text direction
//   language_text.h      texts, objects and rectangles switched by language
//   language_switch.h    the settings' language panel
//   player.h             the signed-in account, its sync and the answers' routing
//   screen_seams.h       the roles Player's answers reach in the scene's registry
//   request_outbox.h     the one way out for requests
//   sound_manager.h      music and effects under the stored mute flags
//   assets_bank.h        icons of buildings, units, spells, languages, resources
//   thread_dispatcher.h  work from other threads run on the main thread
//   tools.h              hex colours, countdown texts, screen size
//
// Shell::Attach(app) binds the shell to a running App once: the language is
// read from the App's preferences and device language, the dispatcher runs
// in its frames, and Tools reads its screen. The scene builders then make
// their MessageBox, SoundManager and AssetsBank with app.Create.
//
// Threads: main thread only, except ThreadDispatcher::Enqueue and
// EnqueueAsync. Errors: our own bugs assert; bad stored values and bad
// outside input (a malformed colour text, an unknown language number) are
// logged and fall back, never crash.

#include <string>
#include <string_view>

#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "shell/tools.h"

namespace Engine {
class App;
struct Scene;
}  // namespace Engine

class Shell {
 public:
  Shell() = delete;

  // Binds the shell to `app` (see above). Calling it again rebinds.
  static void Attach(Engine::App& app);
  // Unbinds (before the App goes away).
  static void Detach();
  static Engine::App* app();
  // The attached App's running scene, whose screen registry is how screens
  // find each other (app().scene() from an object is the same one). With
  // no App attached: one for screens made without an App, emptied by
  // Attach and Detach.
  static Engine::Scene& scene();

  // The device language as the language choice names it: "English",
  // "ChineseSimplified", "ChineseTraditional", "Persian", ... from a locale
  // code such as "zh", "zh_TW", "fa_IR.UTF-8"; "Unknown" for others.
  static std::string PlatformLanguageName(std::string_view code);
};
