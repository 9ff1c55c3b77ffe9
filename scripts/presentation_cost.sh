#!/usr/bin/env bash
# What presentation adds to each mission's headless frame, in instructions (load-robust on a shared
# machine): the mission frame benchmark under callgrind, counting inside World::frame only, with
# and without presentation, standing after the briefing and worked. Each count is the difference of
# a 3600-frame and a 600-frame run divided by 3000, which leaves out loading, the briefing and the
# first frames' one-off work. Arguments: the missions (all seventeen when none); JOBS=N runs in
# parallel (4 by default), BENCH=path another benchmark binary. Needs valgrind and a Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH:-build/release/bench/refinery-bench}
[[ -x $bench ]] || { echo "build the Release benchmarks first (scripts/bench.sh)" >&2; exit 1; }
missions=("$@")
[[ ${#missions[@]} -gt 0 ]] || missions=($(seq 1 17))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # kind mission presentation frames -> instructions inside World::frame
    local file="$out/$1.$2.$3.$4"
    RR_BENCH_FRAMES=$4 valgrind --tool=callgrind --collect-atstart=no --toggle-collect='rr::World::frame(float)' \
        --callgrind-out-file="$file.cg" "$bench" \
        --benchmark_filter="BM_MissionFrame$1/level:$2/presentation:$3/" >/dev/null 2>&1
    awk '/^summary:/ {print $2}' "$file.cg" >"$file"
    rm -f "$file.cg"
}
export -f count
export out bench
for m in "${missions[@]}"; do
    for kind in Headless Worked; do
        for p in 0 1; do
            for n in 600 3600; do echo "$kind $m $p $n"; done
        done
    done
done | xargs -P "${JOBS:-4}" -L 1 bash -c 'count "$@"' _

python3 - "$out" "${missions[@]}" <<'PY'
import sys, os
out, missions = sys.argv[1], sys.argv[2:]
def per_frame(kind, m, p):
    read = lambda n: int(open(os.path.join(out, f"{kind}.{m}.{p}.{n}")).read() or 0)
    return (read(3600) - read(600)) / 3000
print("mission  standing: without  with  share   worked: without  with  share")
for m in missions:
    cells = []
    for kind in ("Headless", "Worked"):
        bare, full = per_frame(kind, m, 0), per_frame(kind, m, 1)
        share = 100 * (full - bare) / bare if bare else float("nan")
        cells.append(f"{bare:10.0f} {full:10.0f} {share:+6.1f}%")
    print(f"{m:>7}  " + "   ".join(cells))
PY
