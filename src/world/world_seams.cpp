/*
 * Holds the single WorldScreens object, built on the first instance() call.
 */
#include "world/world_seams.h"

namespace Seams {

WorldScreens& WorldScreens::instance() {
  static WorldScreens screens;
  return screens;
}

}  // namespace Seams
