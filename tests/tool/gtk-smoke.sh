#!/usr/bin/env bash
# The tool without a display refuses to start; in a real window under Xvfb it starts, a window titled "Dunmarch - Visage"
# appears, Escape closes it and the program ends cleanly.
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  tool=$2
  "$tool" &
  pid=$!
  window=$(timeout 20 xdotool search --sync --name "^Dunmarch - Visage$" | head -n 1 || true)
  if [ -z "$window" ]; then
    echo "no window appeared"
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  xdotool windowfocus --sync "$window" key Escape
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the window did not close"
    kill "$pid"
    exit 1
  fi
  wait "$pid"
  exit $?
fi

tool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config"

# Without a display it says so and fails.
if env -u DISPLAY -u WAYLAND_DISPLAY "$tool" 2>"$scratch/stderr"; then
  echo "started without a display"
  exit 1
fi
grep -q "display" "$scratch/stderr" || { echo "no word of the missing display"; exit 1; }
timeout 60 xvfb-run -a "$0" --inside "$tool"
# The colours were written to the registry file on the way.
grep -q '"PicBackColor"="D0D0D0"' "$scratch/config/dunmarch/registry.reg"
echo "window appeared and closed"
