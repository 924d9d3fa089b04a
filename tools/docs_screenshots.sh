#!/usr/bin/env bash
# Makes every picture under docs/ (except docs/before/, the look before the art
# pass) with the berm executable given, from the repository's root:
#   tools/docs_screenshots.sh build/berm
# The pictures are deterministic: the same tree gives the same files.
set -euo pipefail
berm=${1:?usage: tools/docs_screenshots.sh PATH/TO/berm}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT

pids=()
# Each picture is made in a process of its own, several at once.
shot() {
  "$berm" screenshot --size 1280x720 "$@" >/dev/null &
  pids+=($!)
}
# Waits for the pictures started; fails if any of them failed.
finish() {
  local failed=0
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  pids=()
  [ "$failed" -eq 0 ] || { echo "docs_screenshots: a picture failed" >&2; exit 1; }
}

"$berm" prefs set RepeatOnce int 1 --save "$saves/named.db" >/dev/null
"$berm" prefs set Player_Name string Ada --save "$saves/named.db" >/dev/null
"$berm" prefs set champ int 1 --save "$saves/cup0.db" >/dev/null
"$berm" prefs set champ int 1 --save "$saves/cup.db" >/dev/null
"$berm" prefs set Opponent int 1 --save "$saves/cup.db" >/dev/null

shot --scene startMenu --frames 60 --save "$saves/named.db" --out docs/startMenu.png
shot --scene ModeSelection --frames 60 --out docs/Modes.png
shot --scene LevelSelection --frames 60 --out docs/LevelSelection.png
shot --scene Garage --frames 60 --out docs/Garage.png
shot --scene Race --frames 600 --click StartButton@10 --autopilot --out docs/Race.png
shot --scene Race --frames 5400 --click StartButton@10 --autopilot --out docs/Results.png
shot --scene ChampionshipBracket --frames 330 --save "$saves/cup0.db" \
  --out docs/ChampionshipBracket.png
shot --scene Race --frames 5400 --click StartButton@10 --autopilot --save "$saves/cup.db" \
  --out docs/ChampionshipResult.png
shot --scene MissionLevel --frames 900 --click TutorialSkipButton@30 --click ObjectiveOkButton@300 \
  --click StartButton@330 --autopilot --out docs/MissionLevel.png
shot --scene WindowDemo --out docs/window-demo.png
finish

# The art pass's after pictures, beside docs/before/ in the README.
mkdir -p docs/after
shot --scene Race --frames 100 --click StartButton@10 --out docs/after/race-start.png
shot --scene Race --frames 600 --click StartButton@10 --autopilot --out docs/after/race.png
shot --scene StuntRace --frames 910 --click StartButton@10 --autopilot \
  --out docs/after/stunt-jump.png
shot --scene Garage --frames 60 --out docs/after/garage.png
shot --scene ChampionshipBracket --frames 240 --out docs/after/bracket.png
finish
echo "docs/: pictures made"
