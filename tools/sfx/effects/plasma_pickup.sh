#!/usr/bin/env bash
# The player collects a pickup: a short, bright glassy blip.
. "$(dirname "$0")/../lib.sh"
synth blip 0.13 sine 1100/1750 synth 0.13 sine mix 2200/3500 fade l 0.002 0.13 0.12
sox "$(w blip)" $F "$(w pickup)" pad 0 0.05 reverb 20
finish "$(w pickup)" -19
