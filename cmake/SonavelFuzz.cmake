# The fuzz build (-DSONAVEL_FUZZ=ON, clang only, in a build folder of its own, without the tests):
# every library of ours is instrumented for libFuzzer and built with AddressSanitizer and
# UndefinedBehaviorSanitizer; the fuzz targets (fuzz/) link libFuzzer itself. Qt and the outside
# libraries stay as Debian ships them.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SONAVEL_FUZZ needs clang (CXX=clang++-14)")
endif()
if(SONAVEL_TESTS OR SONAVEL_SANITIZE)
  message(FATAL_ERROR "SONAVEL_FUZZ builds neither the tests nor the plain sanitizer build: "
    "configure its own folder with -DSONAVEL_TESTS=OFF -DSONAVEL_SANITIZE=OFF")
endif()
# Optimised a little (the targets run thousands of inputs a second), assertions kept.
add_compile_options(-O1 -g -fno-omit-frame-pointer
  -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
# ccache can reuse what clang compiles with a precompiled header only when the header carries no
# time stamp.
add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
