#!/usr/bin/env bash
# A spawn point releases a drone: a bubbly bloop swelling up out of the
# spawn, with a small thump as it breaks free.
. "$(dirname "$0")/../lib.sh"
synth bloop 0.32 sine 140/520 synth 0.32 sine amod 24 fade q 0.08 0.32 0.12
synth thump 0.12 sine 110/60 fade l 0.002 0.12 0.11 pad 0.22
sox -m -v 0.6 "$(w bloop)" -v 0.4 "$(w thump)" $F "$(w spawn)" pad 0 0.08 reverb 25
finish "$(w spawn)" -19
