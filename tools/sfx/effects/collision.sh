#!/usr/bin/env bash
# Bodies bump into each other (often, many at a time): a soft, short thud.
. "$(dirname "$0")/../lib.sh"
synth thud 0.13 sine 160/55 fade l 0.001 0.13 0.125
synth slap 0.07 brownnoise lowpass 700 fade l 0.001 0.07 0.068
sox -m -v 0.6 "$(w thud)" -v 0.4 "$(w slap)" $F "$(w hit)"
finish "$(w hit)" -19
