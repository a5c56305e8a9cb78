#!/usr/bin/env bash
# A gravity burst goes off: a sharp crack, a deep falling boom and a
# rumble rolling away, compressed so the rumble carries as far as the crack.
. "$(dirname "$0")/../lib.sh"
synth boom 1.2 sine 75/28 fade l 0.003 1.2 1.15
synth rumble 1.1 brownnoise lowpass 380 fade l 0.01 1.1 1.05
synth crack 0.06 whitenoise gain -6 highpass 1800 fade l 0.001 0.06 0.058
sox -m -v 0.45 "$(w boom)" -v 0.4 "$(w rumble)" -v 0.15 "$(w crack)" $F "$(w wave)" gain -3 pad 0 0.2 reverb 55 compand 0.01,0.3 -70,-70,-36,-24,0,-12
finish "$(w wave)" -14
