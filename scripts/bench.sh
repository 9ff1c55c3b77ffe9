#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; ends with one line per mission: its headless
# frame next to the bare physics step of its world, while its machine is worked and standing after
# the briefing. Extra arguments go to the benchmark binary (e.g. --benchmark_filter=Mission).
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
# BM_MissionFrameAndBarePhysics/<mission>/<1 worked, 0 standing after the briefing>
seen = {}
for run in runs:
    parts = run["name"].split("/")
    if parts[0] != "BM_MissionFrameAndBarePhysics" or "error_occurred" in run or len(parts) < 3:
        continue
    seen.setdefault(int(parts[1]), {})[parts[2]] = run
for mission in sorted(seen):
    worked, standing = seen[mission].get("1"), seen[mission].get("0")
    line = f"mission {mission}: "
    if worked:
        line += (f"frame {worked['frame_us']:.2f} us, bare physics {worked['bare_us']:.2f} us, "
                 f"ratio {worked['ratio']:.2f}")
    if standing:
        line += ("; " if worked else "") + (f"standing: frame {standing['frame_us']:.2f} us, "
                 f"bare physics {standing['bare_us']:.2f} us, ratio {standing['ratio']:.2f}")
    print(line)
PY
