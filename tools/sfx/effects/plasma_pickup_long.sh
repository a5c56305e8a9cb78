#!/usr/bin/env bash
# A plasma pickup is drawn in and absorbed: a glowing tone spiralling up,
# its flutter quickening, dissolving into shimmer.
. "$(dirname "$0")/../lib.sh"
synth glow 0.9 sine 300/1500 synth 0.9 sine amod 6/22 synth 0.9 sine mix 600/3000 \
  fade q 0.06 0.9 0.4
sox "$(w glow)" $F "$(w absorb)" gain -3 chorus 0.6 0.9 50 0.4 0.25 2 -s pad 0 0.15 reverb 40
finish "$(w absorb)" -19
