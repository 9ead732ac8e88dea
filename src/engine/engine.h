#pragma once
// Start here: the platform layer. Everything a screen stands on, written for
// this game and knowing nothing of it.
//
//   widget.h, ui.h        retained widget tree, pointer and keyboard routing
//   image.h, text.h, button.h, input_field.h, scroll_view.h, layout_group.h,
//   row_list.h            the widget kinds
//   sprite.h, art.h       procedural pictures (no image files exist)
//   render.h, platform.h  the contract with the backends (SDL, headless)
//   recording_renderer.h  the headless renderer that tests read
//   handle.h              weak handles that empty when an object is gone
//   log.h                 logging levels and a capture for tests
//
// Threads: main thread only, unless a header says otherwise.
// Errors: our own bugs assert; misuse of the widget tree (changing it while
// it is walked) throws std::logic_error with a message naming the fix; bad
// outside input is logged and reported as a status.

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/layout_group.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/recording_renderer.h"
#include "engine/render.h"
#include "engine/row_list.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "engine/widget.h"
