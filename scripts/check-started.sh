#!/usr/bin/env bash
# Starts an installed zanvero once under Xvfb and checks that its window
# opens with an icon and that Help > Content hands the manual to the desktop.
#   scripts/check-started.sh PROGRAM MANUAL
# The desktop's opener is a stand-in, first on PATH, that notes what it is given.
set -euo pipefail
program=$1
manual=$2
if [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 xvfb-run -a -s '-screen 0 1280x900x24' "$0" "$@"
fi
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/bin" "$work/home"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >>"$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"

HOME=$work/home XDG_CONFIG_HOME=$work/home/.config PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb \
  "$program" >"$work/log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Zanvero Photo Renamer$' | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
echo "window $window is open"
xprop -id "$window" -len 64 _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) = ' || { echo "the window has no icon"; exit 1; }
echo "the window has its icon"

xdotool windowfocus --sync "$window"
xdotool key --window "$window" --delay 200 alt+h c
for _ in $(seq 50); do
  [ -s "$work/opened" ] && break
  sleep 0.1
done
expected="file://$(realpath "$manual")#contents"
grep -qxF "$expected" "$work/opened" 2>/dev/null || {
  echo "Help > Content opened '$(cat "$work/opened" 2>/dev/null)', not $expected"
  exit 1
}
echo "Help > Content opens $expected"
