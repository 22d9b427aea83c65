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
# Optimised a little (the targets run thousands of inputs a second), assertions kept.
add_compile_options(-O1 -g -fno-omit-frame-pointer
  -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
# ccache can reuse what clang compiles with a precompiled header only when the header carries no
# time stamp.
add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
