#!/usr/bin/env bash
# The results of a run: a gentle falling phrase (G E C) over a low pad;
# calm rather than sad, as it also closes won runs without a new best.
. "$(dirname "$0")/../lib.sh"
phrase notes 0.9 triangle 392:0 329.63:0.28 261.63:0.56
synth pad 1.4 sine 130.81 synth 1.4 sine mix 196 fade q 0.4 1.4 0.7
sox -m -v 0.84 "$(w notes)" -v 0.16 "$(w pad)" $F "$(w over)" reverb 40
finish "$(w over)" -17
