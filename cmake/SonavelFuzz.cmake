# The fuzz build (-DSONAVEL_FUZZ=ON, clang only, in a build folder of its own): every library of ours
# is instrumented for libFuzzer and built with AddressSanitizer and UndefinedBehaviorSanitizer; the
# fuzz targets (fuzz/) link libFuzzer itself. Qt and the outside libraries stay as Debian ships them.
# The folder is the tree's one clang configuration: with the tests, tools and benchmarks configured
# too (never built there: they are the sanitizer build's), its compile commands are what clang-tidy
# and clazy check (scripts/check-sources.py).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SONAVEL_FUZZ needs clang (CXX=clang++-14)")
endif()
if(SONAVEL_SANITIZE)
  message(FATAL_ERROR "SONAVEL_FUZZ makes its own sanitizer build: configure its folder with -DSONAVEL_SANITIZE=OFF")
endif()
# Optimised a little (the targets run thousands of inputs a second), assertions kept; line tables
# only (after the build type's -g), which is what a finding's stack needs.
add_compile_options(-O1 -gline-tables-only -fno-omit-frame-pointer
  -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
# ccache can reuse what clang compiles with a precompiled header only when the header carries no
# time stamp.
add_compile_options("SHELL:-Xclang -fno-pch-timestamp")

# clazy runs inside this build as a plugin of the compiler, with the checks of .clazy, on every
# source the fuzz targets compile: their one parse serves both. fuzz/build.sh reports its findings
# (warnings, also under -Werror); scripts/check-sources.py checks the other sources with
# clazy-standalone and leaves these flags out of the commands it runs.
find_file(SONAVEL_CLAZY_PLUGIN ClazyPlugin.so PATHS /usr/lib/x86_64-linux-gnu /usr/lib64 /usr/lib NO_DEFAULT_PATH)
if(NOT SONAVEL_CLAZY_PLUGIN)
  message(FATAL_ERROR "clazy's compiler plugin (ClazyPlugin.so) is missing: scripts/setup.sh installs clazy")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/.clazy")
file(STRINGS "${PROJECT_SOURCE_DIR}/.clazy" _clazy_lines)
set(_clazy_checks "")
foreach(_line IN LISTS _clazy_lines)
  string(REGEX REPLACE "#.*" "" _line "${_line}")
  string(STRIP "${_line}" _line)
  if(_line MATCHES "^-(.*)")
    set(_line "no-${CMAKE_MATCH_1}")
  endif()
  if(_line)
    list(APPEND _clazy_checks "${_line}")
  endif()
endforeach()
list(JOIN _clazy_checks "," _clazy_checks)
add_compile_options("SHELL:-Xclang -load -Xclang ${SONAVEL_CLAZY_PLUGIN}"
  "SHELL:-Xclang -add-plugin -Xclang clazy"
  "SHELL:-Xclang -plugin-arg-clazy -Xclang ${_clazy_checks}")
