#!/bin/sh
# A fatal signal forced in a child leaves a report; the next start names
# it; the preferences file is untouched. crash.sh BIN SIGNAL [report-only]
set -eu
bin=$1
signal=$2
full=${3:-full}
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"

"$bin" --no-render --seed 1 --data-dir "$data" >/dev/null 2>&1 || fail "a normal run failed"
before=$(cksum <"$data/preferences.db")

set +e
"$bin" --no-render --seed 1 --data-dir "$data" --crash-test "$signal" >/dev/null 2>"$work/stderr"
code=$?
set -e
case "$signal" in
SIGSEGV) number=11 ;;
SIGABRT) number=6 ;;
SIGFPE) number=8 ;;
SIGBUS) number=7 ;;
*) fail "unknown signal $signal" ;;
esac
[ "$code" -eq $((128 + number)) ] || fail "exit status $code, not killed by $signal"

report=$(ls "$data"/crash-*.txt 2>/dev/null | head -n 1)
[ -n "$report" ] || fail "no crash report in $data"
case "$(basename "$report")" in
crash-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].txt) ;;
*) fail "badly named report $report" ;;
esac
head -n 1 "$report" | grep -q "^trolley-rush [0-9].* crashed: $signal" || fail "no version and signal: $(head -n 1 "$report")"
grep -q 'ForceCrash' "$report" || fail "the backtrace names no function of the game"
[ "$signal" != SIGSEGV ] || grep -q '^Address: 0x10$' "$report" || fail "no fault address in the report"
sed -n '/^Last log lines:/,$p' "$report" | grep -q '^Data folder: ' || fail "no log lines in the report"
grep -q "report written to $report" "$work/stderr" || fail "the terminal was not told"
[ "$(cksum <"$data/preferences.db")" = "$before" ] || fail "the preferences changed"
[ "$full" = full ] || exit 0

"$bin" --no-render --seed 1 --data-dir "$data" >/dev/null 2>"$work/next" || fail "the next start failed"
[ "$(grep -c 'the last run crashed' "$work/next")" -eq 1 ] || fail "the next start did not name the report once"
grep -q "$(basename "$report")" "$work/next" || fail "the next start did not name $report"
