#!/usr/bin/env bash
# The warm-up ends and play begins: a quick upward swoosh into a bright
# ringing chime.
. "$(dirname "$0")/../lib.sh"
synth swoosh 0.12 sine 440/1320 fade q 0.03 0.12 0.03
synth chime 0.6 sine 1320 synth 0.6 sine mix 1980 synth 0.6 sine mix 3643 \
  fade l 0.002 0.6 0.58 pad 0.1
sox -m -v 0.35 "$(w swoosh)" -v 0.65 "$(w chime)" $F "$(w go)" reverb 30
finish "$(w go)" -17
