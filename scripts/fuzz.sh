#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, with the address and undefined-behaviour sanitizers) and
# runs each for a while on a seed corpus made from content/ and tests/fuzz/. A finding fails the
# run and is copied to tests/fuzz/regressions/<target>/, where the normal tests (test_fuzz) replay
# it: commit it with the fix.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   seconds per target (default 30); targets scene,
#                                           script, settings (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene script settings)

bash scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$PWD/build/fuzz-work"
mkdir -p "$work"
# Small seeds: each top-level object of every scene file becomes a scene of its own.
python3 - "$work/corpus-scene" <<'PY'
import glob, json, os, sys
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for path in sorted(glob.glob("content/scenes/*.json")):
    scene = json.load(open(path))
    for i, obj in enumerate(scene["objects"]):
        text = json.dumps({"scene": scene["scene"], "name": scene.get("name", ""), "objects": [obj]})
        if len(text) <= 16384:
            open(f"{out}/{os.path.basename(path)[:-5]}-{i}.json", "w").write(text)
PY

failed=0
for t in "${targets[@]}"; do
  corpus="$work/corpus-$t"
  findings="$work/findings-$t"
  mkdir -p "$corpus" "$findings"
  for seeds in tests/fuzz/seeds/$t tests/fuzz/regressions/$t; do
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  done
  echo "fuzz: $t for $seconds s"
  status=0
  ./build/fuzz/fuzz/fuzz_"$t" "$corpus" -dict="tests/fuzz/$t.dict" -max_total_time="$seconds" -max_len=16384 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$work/$t.log" 2>&1 || status=$?
  grep -E "^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec" "$work/$t.log" || true
  if [ "$status" -ne 0 ]; then
    failed=1
    tail -n 40 "$work/$t.log"
    mkdir -p "tests/fuzz/regressions/$t"
    for f in "$findings"/*; do
      [ -f "$f" ] || continue
      cp "$f" "tests/fuzz/regressions/$t/"
      echo "fuzz: $t found a fault; its input is saved as tests/fuzz/regressions/$t/$(basename "$f")"
    done
  fi
done
exit "$failed"
