#pragma once

#include <string>

namespace Sarnelle::Tools {

// 11 characters of a-z and 0-9 from the system's cryptographic random source.
[[nodiscard]] std::string GenerateToken();

}  // namespace Sarnelle::Tools
