#!/usr/bin/env bash
# Builds the fuzzers with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. Not
# part of the normal build. Usage: fuzz/build.sh [OUTPUT_DIR]
#   language_file_fuzz: the language-file parser alone;
#   scene_loader_fuzz: the scene and template loader, with the whole engine and game built for
#   libFuzzer in OUTPUT_DIR/engine (a few minutes the first time).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/fuzz}"
out="$(mkdir -p "$out" && cd "$out" && pwd)"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
clang++ -std=c++20 -g -O1 -Wall -Wextra -Werror -fsanitize=fuzzer $sanitizers \
  -I"$root/src" \
  "$root/fuzz/LanguageFileFuzz.cpp" "$root/src/game/localization/LanguageFile.cpp" \
  $(pkg-config --libs pugixml) -o "$out/language_file_fuzz"
echo "built $out/language_file_fuzz"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$out/engine" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=fuzzer-no-link $sanitizers" -DCMAKE_C_FLAGS="-O1 $sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DBF_BUILD_TESTS=OFF -DBF_BUILD_BENCH=OFF -DBF_BUILD_FUZZERS=ON -DBF_FUZZ_OUTPUT_DIR="$out" >/dev/null
cmake --build "$out/engine" --target scene_loader_fuzz -j "${BF_FUZZ_JOBS:-4}"
echo "built $out/scene_loader_fuzz"
