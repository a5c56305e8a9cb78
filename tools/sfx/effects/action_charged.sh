#!/usr/bin/env bash
# The special ability is ready again: a charged two-note bell (E, B)
# with a shimmering chorus.
. "$(dirname "$0")/../lib.sh"
synth bell1 0.6 sine 1318.5 synth 0.6 sine mix 3639 fade l 0.002 0.6 0.58
synth bell2 0.65 sine 1975.5 synth 0.65 sine mix 5452 fade l 0.002 0.65 0.63 pad 0.11
sox -m -v 0.45 "$(w bell1)" -v 0.55 "$(w bell2)" $F "$(w ready)" gain -3 chorus 0.7 0.9 55 0.4 0.25 2 -t reverb 25
finish "$(w ready)" -18
