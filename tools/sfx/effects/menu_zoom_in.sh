#!/usr/bin/env bash
# A menu zooms in (a popup opens): an airy swoosh rising into focus.
. "$(dirname "$0")/../lib.sh"
synth sweep 0.35 sine 300/950 synth 0.35 sine mix 600/1900 fade q 0.12 0.35 0.2
synth air 0.35 pinknoise highpass 1200 lowpass 5000 fade q 0.2 0.35 0.15
sox -m -v 0.67 "$(w sweep)" -v 0.33 "$(w air)" $F "$(w zoom)" pad 0 0.1 reverb 30
finish "$(w zoom)" -21
