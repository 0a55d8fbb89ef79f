#!/bin/sh
# CPU time the game's window uses over a stretch of time with nobody touching
# it, on a virtual X display:
#   tools/window_cpu.sh PROGRAM SCREEN [SECONDS]
# SCREEN is home (the home screen, after its opening glide) or dialpad (the
# call screen, opened by a tap on its icon; its first call rings 10 s after it
# opens). Prints the process's user and system seconds over SECONDS (default
# 30) and their share of one core. Needs xvfb-run and xdotool.
set -eu
program=$(readlink -f "$1")
screen=$2
seconds=${3:-30}
case "$screen" in
  home|dialpad) ;;
  *) echo "usage: $0 PROGRAM home|dialpad [SECONDS]" >&2; exit 2 ;;
esac
exec xvfb-run -a -s '-screen 0 1024x1280x24' sh -s "$program" "$screen" "$seconds" <<'EOF'
program=$1 screen=$2 seconds=$3
work=$(mktemp -d)
"$program" --clock 10:10 --seed 7 --writable "$work" >/dev/null 2>&1 &
pid=$!
sleep 3
if [ "$screen" = dialpad ]; then
  # The phone icon: top left of the home screen, in a window centred on the display.
  xdotool mousemove 357 420 click 1
  sleep 1
fi
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
rm -rf "$work"
awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
  'BEGIN { cpu = (b - a) / hz; printf "cpu %.2f s over %d s: %.1f%% of one core\n", cpu, s, 100 * cpu / s }'
EOF
