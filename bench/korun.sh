#!/usr/bin/env bash
# The cached run of a program that does nothing, through korun and directly.
# Usage: bench/korun.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=$(realpath "${1:-build}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir cache
: > nothing.c
"$build/bin/korun" nothing.c 2>/dev/null
hyperfine --shell=none --warmup 50 --runs 1000 \
  "$build/bin/korun nothing.c" \
  "./cache/nothing.c.exe"
