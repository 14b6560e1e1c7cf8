#!/bin/sh
# Without a window the wall clock follows game time: taken products come
# back during a run that lasts a second of real time, and two runs with one
# seed give the same ranking with those returns in them.
# usage: seeded_runs_replay.sh GAME SETTINGS_FILE STORE_FILE WORK_DIR
game=$1
settings=$2
store=$3
work=$4
rm -rf "$work"
mkdir -p "$work/assets"
cp "$settings" "$work/assets/settings.json"
# A 20 s clock, products back a second after a pick.
sed -e 's/"seconds": *[0-9.]*/"seconds": 20/' -e 's/"spawnInterval": *[0-9.]*/"spawnInterval": 1/' \
  "$store" >"$work/assets/store.json"

# More picks than products on the shelves: some were picked again.
script="$work/respawn.txt"
{
  printf 'frames 1\nstate\nclick Play\nwait 22\nstate\nquit\n'
} >"$script"
counts=$("$game" --no-render --autoplay --seed 7 --assets "$work/assets" --data-dir "$work/c" --script "$script" 2>/dev/null |
  sed -n 's/.*"availableItems":\([0-9]*\),"takenItems":\([0-9]*\).*/\1 \2/p' | tr '\n' ' ')
set -- $counts
if [ $# -ne 4 ] || [ "$4" -le "$1" ]; then
  echo "FAIL: no product came back: shelves and picks at the start and the end: $counts"
  exit 1
fi

run() {
  "$game" --no-render --autoplay --matches 1 --seed 7 --assets "$work/assets" --data-dir "$work/$1" 2>/dev/null
}
a=$(run a) || { echo "FAIL: the first run exited with $?"; exit 1; }
b=$(run b) || { echo "FAIL: the second run exited with $?"; exit 1; }
if [ "$a" != "$b" ]; then
  printf 'FAIL: one seed, two rankings:\n%s\n---\n%s\n' "$a" "$b"
  exit 1
fi
