#!/usr/bin/env bash
# A bursting drone charges: a rising engine growl with a hiss behind it.
. "$(dirname "$0")/../lib.sh"
synth growl 0.5 sawtooth 80/340 synth 0.5 sawtooth mix 81/343 lowpass 1300 fade q 0.05 0.5 0.12
synth hiss 0.5 pinknoise highpass 2000 fade p 0.35 0.5 0.15
sox -m -v 0.75 "$(w growl)" -v 0.25 "$(w hiss)" $F "$(w boost)"
finish "$(w boost)" -18
