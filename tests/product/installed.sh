#!/bin/sh
# Checks of the installed game: installed.sh CHECK PREFIX [args].
# The tree comes from `cmake --install` into PREFIX (the install check).
set -eu
check=$1
prefix=$2
shift 2
bin="$prefix/bin/trolley-rush"
id=org.trolleyrush.TrolleyRush
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$check" in
install)  # CMAKE BUILD_DIR
  rm -rf "$prefix"
  "$1" --install "$2" --prefix "$prefix" >/dev/null
  ;;
runs-from-another-folder)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/elsewhere"
  cd "$work/elsewhere"
  out=$(printf 'frames 2\nstate\nquit\n' | "$bin" --no-render --seed 1 --data-dir "$work/data" --script -) ||
    fail "the installed game did not run"
  echo "$out" | grep -q '"frame":2' || fail "no state line: $out"
  log="$work/data/trolley-rush.log"
  grep -q '^trolley-rush [0-9]' "$log" || fail "the log has no version line"
  grep -q "^Assets: $prefix/share/trolley-rush/assets" "$log" || fail "assets not from the prefix: $(grep Assets "$log")"
  ;;
desktop-entry)
  desktop-file-validate "$prefix/share/applications/$id.desktop"
  ;;
metainfo)
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
  ;;
icons-and-manual)
  for size in 16 22 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    # PNG width and height: bytes 16 to 23, big-endian.
    dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    side="0 0 $((size / 256)) $((size % 256))"
    [ "$dims" = "$side $side" ] || fail "$png is not ${size}x${size}: $dims"
  done
  page=$(gzip -dc "$prefix/share/man/man6/trolley-rush.6.gz")
  for option in $("$bin" --help | grep -o -- '--[a-z-]*' | sort -u); do
    escaped=$(echo "$option" | sed 's/-/\\\\-/g')
    printf '%s\n' "$page" | grep -q -- "^\\\\fB$escaped\\\\fR" || fail "the manual page has no entry for $option"
  done
  ;;
*)
  fail "unknown check $check"
  ;;
esac
