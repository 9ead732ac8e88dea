/*
 * Hands out one program-wide set of hooks and runs a hook only when it is filled.
 */
#include "screens/home/home_screens.h"

#include "engine/log.h"

HomeScreens& HomeScreens::instance() {
  static HomeScreens screens;
  return screens;
}

void HomeScreens::Call(const std::function<void()>& hook, const char* what) {
  if (hook) hook();
  else Engine::Log::Warn("No {} screen: the button does nothing", what);
}
