#pragma once
// The process-wide seams the home screens fill when they are made: a test
// that makes them empties these first (or after), so no screen of an earlier
// test is reached through a stale pointer.

#include "engine/scene.h"
#include "shell/shell.h"
#include "world/building.h"
#include "world/world_seams.h"

namespace testsupport {

// Every home-screen seam emptied, and no building being placed or selected.
inline void ClearHomeSeams() {
  Building::setBuildInstanse(nullptr);
  Building::setSelectedInstanse(nullptr);
}

}  // namespace testsupport
