#!/usr/bin/env bash
# Writes a screenshot of every screen at each of the four window sizes the interface is laid out
# for into DIR, for a person to look at (nothing is committed):
#
#   bash scripts/screens.sh DIR [BUILD_DIR]     (BUILD_DIR defaults to build/debug)
#
# Each size is a virtual display of that size on which the game runs full screen. Names are
# SCREEN-WIDTHxHEIGHT.png. Needs Xvfb (scripts/deps.sh installs it).
set -euo pipefail

out=${1:?usage: bash scripts/screens.sh DIR [BUILD_DIR]}
build=${2:-build/debug}
here=$(cd "$(dirname "$0")/.." && pwd)
game="$here/$build/refinery-run"
[ -x "$game" ] || { echo "screens.sh: no $game; build first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# One line per entry: the script's lines are joined by \n, expanded when the script is written.
answer_prompts='0.2 tap BtnConsentDecline\n1.0 tap BtnPrivacyAccept'
briefing_done="0.5 call GamePlay okbtn"

# name | scene | level | frames | script (\n between lines)
screens=(
    "first-start-prompts|0|1|120|"
    "main-menu|0|1|240|$answer_prompts"
    "consent-privacy|0|1|120|0.5 call ConcentAndPolicy ShowPrivacy"
    "privacy-notice|0|1|240|$answer_prompts\n1.5 call privacyPolicy OnPressPrivacy"
    "quit-dialog|0|1|420|$answer_prompts\n1.5 call MainMenu Exit"
    "options|0|1|240|$answer_prompts\n1.5 call Options Open"
    "reset-confirmation|0|1|240|$answer_prompts\n1.5 call Options Open\n1.6 call Options ResetProgress"
    "levelselection|1|1|120|"
    "levelselection1|1|1|120|0.2 call SelectionScreens show levelselection1"
    "SelectionScene|1|1|120|0.2 call SelectionScreens show SelectionScene"
    "boatmove|1|4|400|0.2 call SelectionScreens show boatmove"
    "carunlocking|1|1|120|0.2 call SelectionScreens show carunlocking"
    "select|1|1|120|0.2 call SelectionScreens show select"
    "briefing|2|1|90|"
    "hud-train|2|1|150|$briefing_done"
    "hud-crane|2|3|150|$briefing_done"
    "hud-truck|2|4|150|$briefing_done"
    "hud-truck-loader|2|5|150|$briefing_done"
    "hud-dumper|2|11|150|$briefing_done"
    "hud-excavator|2|13|150|$briefing_done"
    "pause-dialog|2|4|210|$briefing_done\n1.5 call GamePlay PauseBtnUp"
    "time-over-dialog|2|4|300|$briefing_done\n1.5 call GamePlay ShowTimeOver"
    "game-over-dialog|2|4|300|$briefing_done\n1.5 call GamePlay ShowGameOverDialog"
    "level-over-dialog|2|4|300|$briefing_done\n1.5 call GamePlay ShowLevelOverDialog"
    "level-complete-dialog|2|4|300|$briefing_done\n1.5 call GamePlay ShowLevelCompleteDialog"
    "game-complete-dialog|2|10|300|$briefing_done\n1.5 call GamePlay ShowLevelCompleteDialog"
)

display=:$((60 + RANDOM % 200))
for size in 1280x720 1920x1080 2560x1080 1024x768; do
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    for entry in "${screens[@]}"; do
        IFS='|' read -r name scene level frames script <<<"$entry"
        printf '%b\n' "$script" >"$work/script.txt"
        rm -rf "$work/data"
        DISPLAY=$display "$game" --fullscreen --scene "$scene" --level "$level" --frames "$frames" \
            --script "$work/script.txt" --data-dir "$work/data" --log-level error \
            --screenshot "$out/$name-$size.png" >/dev/null ||
            echo "screens.sh: $name at $size failed" >&2
    done
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
echo "screens.sh: $(ls "$out"/*.png | wc -l) screenshots in $out"
