#pragma once
// What the player is told when the server refuses a building request
// (BUILD, UPGRADE, INSTANTBUILD): a short reason for the result code, in
// English, Persian or Chinese, in a one-button message box that closes
// itself. Code 1 is success and has no reason. Main thread only.

#include <string>

#include "shell/requests_id.h"

namespace RequestRefusals {

// The reason for `code` in the current language; empty for code 1 and
// for requests other than the three above.
std::string ReasonText(RequestsID request, int code);
// Opens the scene's message box with that reason; nothing when it is empty
// or the scene has no box.
void Show(RequestsID request, int code);

}  // namespace RequestRefusals
