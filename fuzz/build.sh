#!/usr/bin/env bash
# Builds the language-file fuzzer with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Not part of the CMake build. Usage: fuzz/build.sh [OUTPUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/fuzz}"
mkdir -p "$out"
clang++ -std=c++20 -g -O1 -Wall -Wextra -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  -I"$root/src" \
  "$root/fuzz/LanguageFileFuzz.cpp" "$root/src/game/localization/LanguageFile.cpp" \
  $(pkg-config --libs pugixml) -o "$out/language_file_fuzz"
echo "built $out/language_file_fuzz"
