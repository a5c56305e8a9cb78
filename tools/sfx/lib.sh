# Shared start of every sound recipe in effects/. A recipe is run as
#   bash effects/NAME.sh OUT.mp3
# It renders its layers into scratch WAV files (float, 44.1 kHz mono:
# mixing and levelling lose nothing), named by "$(w NAME)": with
#   synth NAME ARGS...   (sox's synth ARGS... and any effects after them)
# or with plain sox commands, and ends with
#   finish "$(w LAST)" RMS_DB
# which levels the sound (see level.sh) and writes OUT.mp3.
set -euo pipefail
out=${1:?usage: $0 OUT.mp3}
sfx_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Format of the scratch files, for sox commands that write one.
F="-r 44100 -c 1 -e floating-point -b 32"
w() { echo "$work/$1.wav"; }
synth() { local name=$1; shift; sox -r 44100 -n $F "$(w "$name")" synth "$@"; }

# phrase NAME SECONDS WAVE FREQ:START...: a plucked note per FREQ (Hz),
# doubled at the same pitch by WAVE ("" for none), SECONDS long and dying
# away, starting at START seconds; the notes mixed evenly into NAME.
phrase() {
  local name=$1 len=$2 wave=$3 i=0 note parts=()
  shift 3
  local decay
  decay=$(awk -v l="$len" 'BEGIN {print l - 0.003}')
  for note in "$@"; do
    synth "$name$i" "$len" pluck "${note%:*}" ${wave:+synth "$len" "$wave" mix "${note%:*}"} \
      fade l 0.003 "$len" "$decay" pad "${note#*:}"
    parts+=("$(w "$name$i")")
    i=$((i + 1))
  done
  if [ "${#parts[@]}" -eq 1 ]; then cp "${parts[0]}" "$(w "$name")"; else sox -m "${parts[@]}" $F "$(w "$name")"; fi
}

finish() {
  bash "$sfx_tools/level.sh" "$1" "$out" "$2" 4
}

