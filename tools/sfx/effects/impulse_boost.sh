#!/usr/bin/env bash
# An impulse boost fires: a fast swoosh shooting upward.
. "$(dirname "$0")/../lib.sh"
synth air 0.42 pinknoise sinc 900-4200 fade q 0.12 0.42 0.28
synth rise 0.3 sine 280/1250 fade q 0.02 0.3 0.2
sox -m -v 0.55 "$(w air)" -v 0.45 "$(w rise)" $F "$(w boost)"
finish "$(w boost)" -18
