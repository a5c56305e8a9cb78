#!/usr/bin/env bash
# The health bar gains a point: a warm double heartbeat lifting into a
# quick sparkle (A C# E).
. "$(dirname "$0")/../lib.sh"
synth beat1 0.12 sine 90/55 fade l 0.003 0.12 0.11
synth beat2 0.14 sine 95/58 fade l 0.003 0.14 0.13 pad 0.16
phrase spark 0.3 "" 880:0.2 1108.7:0.26 1318.5:0.32
sox -m -v 0.3 "$(w beat1)" -v 0.3 "$(w beat2)" -v 0.4 "$(w spark)" $F "$(w health)" pad 0 0.05 reverb 25
finish "$(w health)" -17
