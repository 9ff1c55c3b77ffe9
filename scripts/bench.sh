#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; ends with one line per mission: its headless
# frame next to the bare physics step of its world. Extra arguments go to the benchmark binary
# (e.g. --benchmark_filter=Mission).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build --preset release -j 4 --target refinery-bench
results=$(mktemp)
trap 'rm -f "$results"' EXIT
build/release/bench/refinery-bench --benchmark_out="$results" --benchmark_out_format=json "$@"
python3 - "$results" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
for run in runs:
    name = run["name"]
    if not name.startswith("BM_MissionFrameAndBarePhysics/") or "error_occurred" in run:
        continue
    mission = name.split("/")[1]
    print(f"mission {mission}: frame {run['frame_us']:.2f} us, bare physics {run['bare_us']:.2f} us, "
          f"ratio {run['ratio']:.2f}")
PY
