#!/usr/bin/env bash
# A menu zooms out (a popup closes): the same air falling away, a little
# quicker and darker than the zoom in.
. "$(dirname "$0")/../lib.sh"
synth sweep 0.3 sine 900/280 synth 0.3 sine mix 1800/560 fade q 0.02 0.3 0.25
synth air 0.3 pinknoise highpass 800 lowpass 3500 fade q 0.03 0.3 0.25
sox -m -v 0.67 "$(w sweep)" -v 0.33 "$(w air)" $F "$(w zoom)" pad 0 0.1 reverb 30
finish "$(w zoom)" -21
