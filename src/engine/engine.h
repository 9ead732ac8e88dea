#pragma once
// Start here: the platform layer. Everything a screen stands on, written for
// this game and knowing nothing of it (no game names, rules or texts).
//
// Running:   app.h            App: frame loop, objects, routines, scenes, Post
//            object.h         Object: Awake/Start/Update/DrawWorld/OnDestroy
//            routine.h        Routine coroutines: NextFrame, WaitSeconds, ...
//            handle.h         Handle<T>: weak handles that empty when freed
//            scene.h          Scene: the running scene's screen registry,
//                             slots by role, emptied with the scene
// Widgets:   widget.h, ui.h   the retained tree, its rules, pointer routing
//            image.h text.h button.h input_field.h scroll_view.h
//            layout_group.h row_list.h color_control.h
// Input:     input.h          devices, InputMap of named actions and phases,
//                             Input::OnWorldTap for taps no widget took
// World:     camera.h         orthographic Camera, isometric IsoGrid
//            math.h           Vec3, ToInt/FloorToInt (the one float-to-int
//                             helper), SmoothDamp
// Pictures:  sprite.h art.h character_sprite.h   all procedural
// Sound:     audio.h          MusicSource, EffectSource, Synth clips
// Services:  services.h preferences.h secret_store.h system_services.h
// Adverts:   advert.h         provider interface, placeholder, fake
// Backends:  render.h platform.h   the contract (SDL in sdl/, headless here)
//            headless_backend.h recording_renderer.h test_driver.h
//            scaled_renderer.h   a canvas drawn at another window size
// Logging:   log.h            Log::Info/Warn/Error, LogCapture for tests
//
// Ownership: App owns objects, routines and the Ui; the Ui owns the widget
// tree; parents own children. Keep Handle<T>, not raw pointers, to anything
// that another part may destroy. Services and the Backend outlive the App.
// Coordinates: screen pixels with y down (renderer, pointer, widgets); world
// units with y up (Camera).
// Threads: main thread only, except App::Post and advert events, which any
// thread may raise; both reach the main thread at the next frame.
// Errors: our own bugs assert; changing the widget tree while it is walked
// throws std::logic_error naming the fix; bad outside input (a corrupt
// preferences file, a refused URL) is logged and reported as a status.
// Secrets go to SecretStore only and never to the log.
//
// Names, here and in every library above: a name the game came with (a
// screen's class, method, field, key or request: UI_Main, instanse,
// ExcuteStep, mortor, 第几步) keeps its spelling, misspellings included, and
// a comment says so where it looks wrong. Our own names follow one rule:
// types, functions and methods in PascalCase, variables, fields and
// parameters in camelCase, private members with a trailing underscore,
// constants as kName, namespaces in PascalCase, files in snake_case after
// the main type they hold.

#include "engine/advert.h"
#include "engine/app.h"
#include "engine/art.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/character_sprite.h"
#include "engine/color_control.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/input_field.h"
#include "engine/layout_group.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/row_list.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/services.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "engine/widget.h"
