#!/usr/bin/env bash
# Random-input soak under the address and undefined-behaviour sanitizers: for every mission,
# headless runs fed random taps, presses, releases, slider moves, keys and operation calls on the
# names that the mission world's scene file itself holds. A run passes when it exits 0, ends with
# its "result:" line and no sanitizer (or leak) report; a failing run's script and output are
# kept under build/soak/failed/ to replay.
#   scripts/soak.sh [RUNS]      RUNS per mission (default 5)
# Environment: SOAK_JOBS parallel runs (default 2), SOAK_SECONDS loop time per run (default 20),
# SOAK_SEED first seed (default: the time), SOAK_BUILD=0 to use the asan build as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
jobs="${SOAK_JOBS:-2}"
seconds="${SOAK_SECONDS:-20}"
seed="${SOAK_SEED:-$(date +%s)}"
if [ "${SOAK_BUILD:-1}" != 0 ]; then
  bash scripts/deps.sh
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target refinery-run
fi
game="$PWD/build/asan/refinery-run"
work="$PWD/build/soak"
rm -rf "$work"
mkdir -p "$work/scripts" "$work/failed"

# One script per run, from the scene's own object, slider and operation names.
python3 - "$work/scripts" "$runs" "$seconds" "$seed" <<'PY'
import json, random, sys
out, runs, seconds, seed = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
scene = json.load(open("content/scenes/scene2.json"))
names, sliders, calls = set(), set(), set()

def bindings(value):
    # [{"ref": "Path/To/Object"}, "operation", ...] anywhere in a component's fields
    if isinstance(value, list):
        if len(value) >= 2 and isinstance(value[0], dict) and "ref" in value[0] and isinstance(value[1], str):
            calls.add((value[0]["ref"].split("/")[-1].split("#")[0], value[1]))
        for v in value:
            bindings(v)
    elif isinstance(value, dict):
        for v in value.values():
            bindings(v)

def walk(obj):
    names.add(obj["name"])
    for c in obj.get("components", []):
        if "Slider" in c["type"] or "Scrollbar" in c["type"]:
            sliders.add(obj["name"])
        bindings(c)
    for child in obj.get("children", []):
        walk(child)

for o in scene["objects"]:
    walk(o)
names, sliders, calls = sorted(names), sorted(sliders) or sorted(names), sorted(calls)
keys = ["left", "right", "up", "down", "space", "return", "escape", "w", "a", "s", "d", "e", "q", "1", "2", "f1"]
numbers = ["0", "1", "-1", "3", "17", "0.5", "1e9", "-2147483648", "2147483647", "1e30"]

def quote(name):
    return '"' + name + '"' if (" " in name or "#" in name) else name

for level in range(1, 18):
    for run in range(runs):
        rng = random.Random(seed * 1000 + level * 100 + run)
        # Most runs first close the briefing, so the mission itself runs under the random input.
        lines = ["0.5 tap OkBtn"] if "OkBtn" in names and rng.random() < 0.8 else []
        for _ in range(rng.randint(50, 400)):
            t = round(rng.uniform(0, seconds), 3)
            kind = rng.random()
            if kind < 0.35:
                lines.append(f"{t} {rng.choice(['tap', 'tap', 'press', 'release'])} {quote(rng.choice(names))}")
            elif kind < 0.55:
                lines.append(f"{t} key {rng.choice(['down', 'up'])} {rng.choice(keys)}")
            elif kind < 0.65:
                lines.append(f"{t} slider {quote(rng.choice(sliders))} {rng.choice(['0', '1', '0.5', '-3', '7'])}")
            elif calls:
                # Many bound operations leave the mission (menus, dialogs): late in the run only.
                t = round(rng.uniform(0.75 * seconds, seconds), 3)
                name, op = rng.choice(calls)
                arg = " " + rng.choice(numbers) if rng.random() < 0.3 else ""
                lines.append(f"{t} call {quote(name)} {op}{arg}")
        with open(f"{out}/level{level}-run{run}.txt", "w") as f:
            f.write("\n".join(lines) + "\n")
PY

soak_one() {
  local script="$1" game="$2" work="$3" seconds="$4"
  local name level dir
  name="$(basename "$script" .txt)"
  level="${name#level}"
  level="${level%%-*}"
  dir="$(mktemp -d "$work/run.XXXXXX")"
  local status=0
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1" \
    "$game" --headless --scene 2 --level "$level" --seed "${name//[!0-9]/}" --script "$script" \
    --seconds "$seconds" --data-dir "$dir/data" --log-level error >"$dir/out" 2>"$dir/err" || status=$?
  local why=""
  [ "$status" -eq 0 ] || why="exit status $status"
  tail -n 1 "$dir/out" | grep -q "^result: level=" || why="${why:+$why, }no result line"
  if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer" "$dir/err"; then
    why="${why:+$why, }sanitizer report"
  fi
  if [ -n "$why" ]; then
    mkdir -p "$work/failed/$name"
    cp "$script" "$dir/out" "$dir/err" "$work/failed/$name/"
    echo "FAIL $name: $why (see build/soak/failed/$name)"
  else
    echo "ok $name"
  fi
  rm -rf "$dir"
}
export -f soak_one

start=$(date +%s)
total=$((runs * 17))
echo "soak: $total runs ($runs per mission) of ${seconds} s, $jobs at a time, seed $seed"
ls "$work"/scripts/*.txt | xargs -P "$jobs" -I{} bash -c 'soak_one "$@"' _ {} "$game" "$work" "$((${seconds%.*} + 1))" \
  | tee "$work/log" | grep -v "^ok " || true
failed=$(grep -c "^FAIL" "$work/log" || true)
passed=$(grep -c "^ok " "$work/log" || true)
echo "soak: $passed of $total runs passed, $failed failed, in $(( $(date +%s) - start )) s"
[ "$failed" -eq 0 ] && [ "$passed" -eq "$total" ]
