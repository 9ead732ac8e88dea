/*
 * Builds a token by drawing 11 random bytes and mapping each to a letter or digit.
 */
#include "net/tools.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <random>

namespace Sarnelle::Tools {

std::string GenerateToken() {
  std::uint8_t bytes[11];
  std::size_t got = 0;
  // A short read keeps its bytes and asks for the rest; an interrupted call is simply repeated.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      std::random_device device;  // the kernel's source through another door
      for (; got < sizeof bytes; ++got) bytes[got] = static_cast<std::uint8_t>(device());
    }
  }
  std::string token(sizeof bytes, ' ');
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    // A byte of 200 leaves 20 and gives 'u'; 63 leaves 27, past the 26 letters, and gives '1'.
    const int v = bytes[i] % 36;
    token[i] = static_cast<char>(v < 26 ? 'a' + v : '0' + (v - 26));
  }
  return token;
}

}  // namespace Sarnelle::Tools
