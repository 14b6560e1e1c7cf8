#!/bin/sh
# The free gift across two days of the wall clock, the whole game driven by
# a script: taken at the first game over, not offered at a game over six
# hours minus a minute later, offered again once six hours have passed.
# usage: free_gift_two_days.sh GAME SCRIPT ASSETS_DIR WORK_DIR
game=$1
script=$2
assets=$3
work=$4
rm -rf "$work"
out=$("$game" --no-render --seed 3 --assets "$assets" --data-dir "$work" --script "$script" 2>/dev/null) || {
  echo "FAIL: the script did not run to its end"
  exit 1
}
line() { echo "$out" | sed -n "$1p"; }
expect() {
  if ! line "$1" | grep -q "$2"; then
    echo "FAIL: state line $1 lacks $2 ($3)"
    line "$1"
    exit 1
  fi
}
[ "$(echo "$out" | wc -l)" -eq 4 ] || { echo "FAIL: four state lines expected"; echo "$out"; exit 1; }
expect 1 '"page":"GameOverPage"' "the first match ended"
expect 1 '"freeGift":true' "the first game over offers the gift"
expect 2 '"coins":25,' "the gift gave 25 coins"
expect 2 '"DAILY_OFFER_TIME":"2026_3_7_21_0_[0-9]*","FIRST_TIME_OFFER":1' "taking the gift stamps its clock"
expect 3 '"DAILY_RATE_TIME":"2026_3_8_2_59_[0-9]*"' "the second game over came just under six hours later"
expect 3 '"freeGift":false' "no gift before six hours"
expect 4 '"freeGift":true' "the gift again after six hours"
