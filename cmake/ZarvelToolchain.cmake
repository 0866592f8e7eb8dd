# Compiler settings shared by every target of the project.

find_program(ZARVEL_CCACHE ccache)
if(ZARVEL_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZARVEL_CCACHE})
endif()

if(ZARVEL_SANITIZE)
  set(ZARVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${ZARVEL_SANITIZER_FLAGS})
  add_link_options(${ZARVEL_SANITIZER_FLAGS})
  # Line tables only: a sanitizer report names the file and line of every
  # frame with them, and full debug information made a third of the build's
  # compile time. Later flags win over the configuration's -g.
  add_compile_options(-g1)
endif()

# The libFuzzer build (clang only): the engine carries the coverage hooks,
# each fuzz target adds libFuzzer's main when it links (tools/fuzz).
if(ZARVEL_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZARVEL_BUILD_FUZZERS needs clang (CXX=clang++)")
  endif()
  set(ZARVEL_FUZZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${ZARVEL_FUZZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# GCC 12 at -O3 takes a string literal prepended to a std::string temporary
# ("/" + name) for a copy between overlapping buffers and warns with
# -Wrestrict (GCC bug 105329). The code is sound; rewriting every such
# concatenation would only work around the compiler.
function(zarvel_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
