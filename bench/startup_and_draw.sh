#!/usr/bin/env bash
# Compares two Release builds made with -DTESSIVAR_BUILD_BENCH=ON (say the
# main line's and a branch's) in one sitting, their runs interleaved:
#   - the game's start-up: the time from starting the program to its first
#     menu frame (and to the splash's first frame), headless, the game
#     unchanged: bench/startup_probe.c is preloaded and watches the frames
#     it shows;
#   - bench_draw's cases (each the median ratio of its interleaved pairs
#     against a bare SDL loop);
#   - the wave's frame (bench_survival_frame) at 1280x720 and 1920x1080.
# Each benchmark runs `rounds` times per build, the builds taking turns
# (before, after, after, before, ...); the load average is printed with
# every figure. Other work on the machine shows in it: quote it.
#
#   bench/startup_and_draw.sh BEFORE_BUILD AFTER_BUILD [rounds] [starts] [pairs]
#     rounds  runs of each benchmark per build (default 1)
#     starts  starts of each game, interleaved (default 11, at least 11)
#     pairs   interleaved pairs in each benchmark run (default 11, at least 11)
# Set STARTUP_ONLY=1 to time the start-ups alone. Every output is kept in
# a folder of its own under ${TMPDIR:-/tmp}, named at the end.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -lt 2 ]; then
  sed -n '2,20p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
fi
before="$(cd "$1" && pwd)"
after="$(cd "$2" && pwd)"
rounds="${3:-1}"
starts="${4:-11}"
pairs="${5:-11}"
[ "$starts" -ge 11 ] || starts=11
[ "$pairs" -ge 11 ] || pairs=11
for build in "$before" "$after"; do
  for program in tessivar bench/bench_draw bench/bench_survival_frame; do
    if [ ! -x "$build/$program" ]; then
      echo "no $build/$program: build it with -DCMAKE_BUILD_TYPE=Release -DTESSIVAR_BUILD_BENCH=ON" >&2
      exit 1
    fi
  done
done
out="$(mktemp -d "${TMPDIR:-/tmp}/tessivar-startup-draw-XXXXXX")"
# Headless unless a display is given.
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy TESSIVAR_MESSAGEBOX_STDERR=1
load() { cut -d' ' -f1-3 /proc/loadavg; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
side() { [ "$1" = "$before" ] && echo before || echo after; }
# The builds in turn: before, after, then after, before, ...
order() { if [ $(($1 % 2)) -eq 0 ]; then echo "$before $after"; else echo "$after $before"; fi; }

echo "before: $before"
echo "after:  $after"
echo "load average at start: $(load)"

# Start-up: each start in a home and save folder of its own.
cc -O2 -shared -fPIC -o "$out/startup_probe.so" "$here/startup_probe.c" -ldl
start_game() {
  local build="$1" home
  home="$(mktemp -d "$out/home-XXXXXX")"
  rm -f "$out/probe.txt"
  (cd "$home" && HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" TESSIVAR_WRITABLE_PATH="$home/saves" \
    TESSIVAR_RESOURCE_ROOT="$build/data" STARTUP_PROBE_OUT="$out/probe.txt" LD_PRELOAD="$out/startup_probe.so" \
    STARTUP_PROBE_T0="$EPOCHREALTIME" timeout 60 "$build/tessivar" >"$home/output.txt" 2>&1) || true
  if [ -s "$out/probe.txt" ]; then
    cat "$out/probe.txt"
  else
    echo "no menu frame from $build/tessivar (see $home/output.txt)" >&2
  fi
  rm -rf "$home/saves"
}
start_game "$before" >/dev/null # the first read of the files comes from disk
start_game "$after" >/dev/null
for ((i = 0; i < starts; i++)); do
  for build in $(order "$i"); do
    start_game "$build" | awk -v s="$(side "$build")" -v l="$(load)" '{ print s, $1, $2, l }' >>"$out/startup.txt"
  done
done
for s in before after; do
  menu="$(awk -v s=$s '$1 == s { print $2 }' "$out/startup.txt" | median)"
  splash="$(awk -v s=$s '$1 == s { print $3 }' "$out/startup.txt" | median)"
  least="$(awk -v s=$s '$1 == s { print $2 }' "$out/startup.txt" | sort -g | head -1)"
  most="$(awk -v s=$s '$1 == s { print $2 }' "$out/startup.txt" | sort -g | tail -1)"
  between="$(awk -v s=$s '$1 == s { print $2 - $3 }' "$out/startup.txt" | median)"
  runs="$(awk -v s=$s '$1 == s' "$out/startup.txt" | wc -l)"
  echo "start-up, $s: first menu frame after $menu ms (median of $runs; $least-$most), splash's first frame" \
    "after $splash ms, from the one to the other $between ms (the splash stays at least 1000 ms)"
done
echo "load average after the start-ups: $(load)"
[ "${STARTUP_ONLY:-}" = "1" ] && { echo "outputs in $out"; exit 0; }

for ((r = 0; r < rounds; r++)); do
  for build in $(order "$r"); do
    s="$(side "$build")"
    log="$out/draw-$s-$r.txt"
    (cd "$out" && "$build/bench/bench_draw" "$pairs" >"$log" 2>&1) || true
    echo "bench_draw, $s (load $(load)):"
    awk '/^draw / { name = $0; sub(/ +baseline.*/, "", name) }
         /ratio of the pairs/ { line = $0; sub(/^ +/, "", line); print "  " name ": " line }
         /priced|^load average/ { print "  " $0 }' "$log"
  done
  for size in 1280x720 1920x1080; do
    for build in $(order "$r"); do
      s="$(side "$build")"
      log="$out/wave-$size-$s-$r.txt"
      (cd "$build/data" && "$build/bench/bench_survival_frame" "$size" "$pairs" >"$log" 2>&1) || true
      echo "bench_survival_frame $size, $s (load $(load)):"
      grep -E "^median over|priced|^load average" "$log" | sed 's/^/  /' || true
    done
  done
done
echo "load average at end: $(load)"
echo "outputs in $out"
