#!/usr/bin/env bash
# The compiler cache of every build of the tree, sourced from the source root by the test command,
# the release build and the fuzz build. It lives outside the checkout, in the machine's per-user
# cache folder ($SONAVEL_CACHE_DIR, else $XDG_CACHE_HOME/sonavel, else ~/.cache/sonavel), and its
# keys hold paths relative to the checkout (ccache's base_dir, the compile folder left out of the
# hash), so a clean checkout at any path starts warm. A variable set by the caller wins.
sonavel_cache_home=${XDG_CACHE_HOME:-}
[[ $sonavel_cache_home == /* ]] || sonavel_cache_home=$HOME/.cache
export SONAVEL_CACHE_DIR=${SONAVEL_CACHE_DIR:-$sonavel_cache_home/sonavel}
unset sonavel_cache_home
export CCACHE_DIR=${CCACHE_DIR:-$SONAVEL_CACHE_DIR/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# The compiled resources give every file one fixed time: rcc writes each file's modification time
# into its output, and a fresh checkout's files are all new; so what it writes, and the compiler
# cache's key of it, depends only on the files' content.
export QT_RCC_SOURCE_DATE_OVERRIDE=${QT_RCC_SOURCE_DATE_OVERRIDE:-1}
# The test, fuzz and release builds together: ccache's default of 5 GB would drop part of them.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
