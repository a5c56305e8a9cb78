#!/usr/bin/env bash
# Loops through the warm-up countdown: a shimmering, pulsing fifth over a
# low hum. Exactly one second with whole cycles of every tone and pulse,
# so it loops without a seam; no fades for the same reason.
. "$(dirname "$0")/../lib.sh"
synth fifth 1 sine 440 synth 1 sine mix 660 synth 1 sine amod 4 0 75
synth shimmer 1 sine 1320 synth 1 sine amod 8
synth hum 1 triangle 110
sox -m -v 0.57 "$(w fifth)" -v 0.14 "$(w shimmer)" -v 0.29 "$(w hum)" $F "$(w loop)"
finish "$(w loop)" -21
