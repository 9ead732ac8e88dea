#pragma once
// Shell: the App the shell is bound to and its running scene. It sits
// below the rest of the shell, so the shell's own units (the message box,
// the sound, the icons, the tools) reach the scene without the umbrella
// shell.h, which includes them.

#include <string>
#include <string_view>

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
