#!/usr/bin/env bash
# A drone dies: a crunchy pop with a falling buzz.
. "$(dirname "$0")/../lib.sh"
synth buzz 0.35 square 700:90 gain -3 lowpass 2500 fade q 0.002 0.35 0.3
synth crunch 0.2 whitenoise gain -6 highpass 1500 fade l 0.001 0.2 0.19
sox -m -v 0.55 "$(w buzz)" -v 0.45 "$(w crunch)" $F "$(w death)" overdrive 6 gain -6 pad 0 0.1 reverb 20
finish "$(w death)" -18
