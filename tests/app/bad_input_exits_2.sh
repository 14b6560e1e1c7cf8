#!/bin/sh
# Starts the game on broken data files and endless inputs: each must stop
# with exit code 2 and a message naming the file (and the field), never a
# signal or a hang.
# usage: bad_input_exits_2.sh GAME ASSETS_DIR WORK_DIR
game=$1
assets=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
failed=0

# expect NAME TEXT ARGS...: exit code 2 and TEXT in the messages
expect() {
  name=$1
  text=$2
  shift 2
  "$game" --no-render --data-dir "$work/data" "$@" >"$work/out" 2>"$work/err" </dev/null
  code=$?
  if [ "$code" -ne 2 ] || ! grep -qF -- "$text" "$work/err"; then
    echo "FAIL $name: exit code $code, wanted 2 and: $text"
    head -c 600 "$work/err"
    failed=1
  fi
}

# store NAME SED: an assets folder whose store.json has one change
store() {
  mkdir -p "$work/$1"
  cp "$assets/settings.json" "$work/$1/"
  sed "$2" "$assets/store.json" >"$work/$1/store.json"
  echo "$work/$1"
}

# settings NAME SED: a settings file with one change
settings() {
  sed "$2" "$assets/settings.json" >"$work/$1.json"
  echo "$work/$1.json"
}

expect seconds "store.json: field 'tuning.seconds': not valid JSON" \
  --assets "$(store seconds 's/"seconds": 120/"seconds": 1e400/')"
expect width-float "store.json: field 'floor.width' must be from 10 to 120" \
  --assets "$(store width1 's/"width": 66/"width": 1e39/')"
expect width-int "store.json: field 'floor.width' must be from 10 to 120" \
  --assets "$(store width2 's/"width": 66/"width": 4294967297/')"
expect width-large "store.json: field 'floor.width' must be from 10 to 120" \
  --assets "$(store width3 's/"width": 66/"width": 100000/')"
expect shoppers "store.json: field 'tuning.maxAIPlayers' must be from 0 to 200" \
  --assets "$(store ai 's/"maxAIPlayers": 5/"maxAIPlayers": 4294967297/')"
expect fps "store.json: field 'tuning.fps' must be from 10 to 1000" \
  --assets "$(store fps 's/"fps": 60/"fps": 4294967356/')"
expect speed "store.json: field 'tuning.playerSpeed' must be from 0.5 to 30" \
  --assets "$(store speed 's/"playerSpeed": 6.5/"playerSpeed": -1e39/')"
expect analytics "analytics.json: field 'analyticsEnabled': not valid JSON" \
  --settings "$(settings analytics 's/"analyticsEnabled": true/"analyticsEnabled": 1e400/')"
expect address "field 'storePageUrl' must be an http:// or https:// address (bad URL: it has no host)" \
  --settings "$(settings address 's|"storePageUrl": "[^"]*"|"storePageUrl": "https://"|')"
expect endless-settings "/dev/zero: larger than 64 KiB" --settings /dev/zero
expect endless-script "/dev/zero: larger than 1 MiB" --script /dev/zero
expect unreadable-script "a read failed" --script "$assets"
expect tiny-frame "--fixed-dt" --fixed-dt 4.9e-324
printf 'frames 9.3e18\n' >"$work/frames.txt"
expect frames "frames.txt:1: 'frames' takes a whole number" --script "$work/frames.txt"
printf 'advance-clock 1e65\n' >"$work/clock.txt"
expect clock "clock.txt:1: 'advance-clock' moves the clock by at most" --script "$work/clock.txt"
exit $failed
