#!/usr/bin/env bash
# The delivery benchmark: builds an optimised tree (build/bench) and runs
# kf-bench-delivery inside its own Xvfb + openbox session.
#   bench/x11-delivery/delivery_bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j8 --target kf-bench-delivery keyflick >/dev/null
tests/x11/session.sh build/bench/bin/kf-bench-delivery build/bench/bin/keyflick "${1:-5}"
