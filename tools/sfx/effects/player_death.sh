#!/usr/bin/env bash
# The player's microbe dies: a wobbling cry that sinks and tears apart,
# over a wet burst.
. "$(dirname "$0")/../lib.sh"
synth cry 1.1 sawtooth 560:70 synth 1.1 sine amod 11 gain -3 lowpass 1800 fade q 0.01 1.1 0.6
synth burst 0.45 brownnoise lowpass 900 fade l 0.005 0.45 0.43
sox -m -v 0.55 "$(w cry)" -v 0.45 "$(w burst)" $F "$(w death)" pad 0 0.2 reverb 45
finish "$(w death)" -16
