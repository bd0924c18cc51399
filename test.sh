#!/usr/bin/env bash
# Runs every test: builds with ASan + UBSan, runs ctest (the X11 tests start their own
# Xvfb and openbox, the Wayland tests their own headless sway; each benchmark runs once,
# untimed), runs the X11 and Wayland tests once more on a Release build, then builds
# the fuzz targets with clang and runs each for FUZZ_SECONDS (default 60) after
# replaying its kept regression inputs.
set -euo pipefail
cd "$(dirname "$0")"
./setup-debian.sh test

jobs=$(nproc)
# Under CI a compiler warning is an error, on every release that CI builds on.
strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF)
[ "${CI:-}" = true ] && strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake -S . -B build/test -DKEYFLICK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DKEYFLICK_BENCH=ON "${strict[@]}"
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs" --timeout 600)

# The X11 and Wayland tests again on an optimised build: the pad and the tests run
# several times faster there, and a race that only a fast program loses would hide
# behind the sanitizers' slowness.  (run.sh's build/release stays as it is.)
cmake -S . -B build/release-test -DCMAKE_BUILD_TYPE=Release -DKEYFLICK_BENCH=OFF "${strict[@]}"
cmake --build build/release-test -j"$jobs"
(cd build/release-test && ctest --output-on-failure -L 'x11|wayland' -j"$jobs" --timeout 600)

cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKEYFLICK_FUZZ=ON -DKEYFLICK_SANITIZE=ON -DKEYFLICK_TESTS=OFF -DKEYFLICK_BENCH=OFF -DKEYFLICK_X11=OFF -DKEYFLICK_WAYLAND=OFF \
  "${strict[@]}"
cmake --build build/fuzz -j"$jobs"
fuzz/fuzz_all.sh build/fuzz "${FUZZ_SECONDS:-60}"
