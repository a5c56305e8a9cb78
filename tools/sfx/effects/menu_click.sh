#!/usr/bin/env bash
# A menu button is pressed: a short, dry tick with a soft knock under it.
. "$(dirname "$0")/../lib.sh"
synth tick 0.06 sine 1900 synth 0.06 sine mix 3800 fade l 0.001 0.06 0.058
synth knock 0.06 sine 420/300 fade l 0.001 0.06 0.055
sox -m "$(w tick)" "$(w knock)" $F "$(w click)"
finish "$(w click)" -21
