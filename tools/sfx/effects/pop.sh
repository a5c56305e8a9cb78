#!/usr/bin/env bash
# A bubble trap pops or debris splits: a tight, wet bubble pop.
. "$(dirname "$0")/../lib.sh"
synth blip 0.09 sine 450/1500 fade l 0.001 0.09 0.085
synth click 0.015 whitenoise gain -6 highpass 3000 fade l 0 0.015 0.014
sox -m -v 0.7 "$(w blip)" -v 0.3 "$(w click)" $F "$(w pop)" pad 0 0.03
finish "$(w pop)" -19
