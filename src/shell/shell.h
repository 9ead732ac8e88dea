#pragma once
// Start here: the application shell every screen uses.
//
//   shell_app.h          Shell: the bound App and its running scene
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

#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/shell_app.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "shell/tools.h"
