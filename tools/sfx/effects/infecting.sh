#!/usr/bin/env bash
# Loops while the player drains a zone: a gurgling, pulsing hum. Every
# tone and wobble runs whole cycles per second, so one second loops without
# a seam (and has no fades). Two seconds are rendered and the second kept,
# so the low-pass has settled by the loop's first sample.
. "$(dirname "$0")/../lib.sh"
synth hum 2 sine 180 synth 2 sine amod 8 0 0
synth bubble 2 sine 360 synth 2 sine amod 6 0 50
synth low 2 triangle 90
sox -m -v 0.5 "$(w hum)" -v 0.3 "$(w bubble)" -v 0.2 "$(w low)" $F "$(w loop)" lowpass 1400 trim 1 1
finish "$(w loop)" -21
