#!/usr/bin/env bash
# The HUD offers another input device: a questioning tone gliding upward.
. "$(dirname "$0")/../lib.sh"
synth ask1 0.12 triangle 660 fade q 0.005 0.12 0.04
synth ask2 0.2 triangle 700/900 fade q 0.01 0.2 0.12 pad 0.13
sox -m -v 0.5 "$(w ask1)" -v 0.5 "$(w ask2)" $F "$(w query)" pad 0 0.05 reverb 20
finish "$(w query)" -20
