# Flags for the whole tree. The battle simulation must give the same bits
# everywhere, so no fused multiply-add and never any unsafe-math flag.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
# GCC 12 reports a false -Wrestrict inside std::string concatenation once it
# inlines at -O2/-O3 (fixed in GCC 13); it would only hide real warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(BASEFRONT_WERROR)
  add_compile_options(-Werror)
endif()

foreach(flag -ffast-math -Ofast -funsafe-math-optimizations -fassociative-math -freciprocal-math -ffinite-math-only)
  string(FIND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}}" "${flag}" pos)
  if(NOT pos EQUAL -1)
    message(FATAL_ERROR "${flag} breaks the deterministic battle; remove it from the flags")
  endif()
endforeach()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++20 -ffp-contract=off")
check_cxx_source_compiles([=[
#include <cfloat>
#include <limits>
static_assert(FLT_EVAL_METHOD == 0, "floats must be evaluated at their own width");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559, "IEEE types needed");
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE widths needed");
int main() { return 0; }
]=] BASEFRONT_IEEE_FLOATS)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT BASEFRONT_IEEE_FLOATS)
  message(FATAL_ERROR "this compiler does not evaluate floats at IEEE single and double width")
endif()

if(BASEFRONT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BASEFRONT_TSAN)
  if(BASEFRONT_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot share a build")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(BASEFRONT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzz targets need Clang's libFuzzer")
  endif()
  # Coverage goes into the libraries the targets read with (tests/fuzz/CMakeLists.txt).
endif()
