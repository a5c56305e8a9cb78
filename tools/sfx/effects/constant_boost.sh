#!/usr/bin/env bash
# The constant boost starts: a thick, phasing hum powering up.
. "$(dirname "$0")/../lib.sh"
synth hum 0.85 sawtooth 110/220 synth 0.85 sawtooth mix 111/223 lowpass 1500 phaser 0.8 0.74 3 0.4 0.5 -t fade q 0.12 0.85 0.4
finish "$(w hum)" -19
