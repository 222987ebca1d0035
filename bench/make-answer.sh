#!/usr/bin/env bash
# Writes a completion answer of COUNT candidates, then the directive line :4,
# for bench/answer.c to print. The values are 8 to 40 characters long and,
# with `described` (the default), each has a description of 20 to 60
# characters, so that at COLUMNS=80 most descriptions must be cut; `plain`
# writes the same values without descriptions. The lengths come from a fixed
# sequence, so every run and every shell sees the same answer.
# Usage: bench/make-answer.sh COUNT FILE [described|plain]
set -euo pipefail
count=$1 file=$2 kind=${3:-described}
case $kind in
described | plain) ;;
*)
    echo "make-answer.sh: the third word is described or plain, not '$kind'" >&2
    exit 2
    ;;
esac
awk -v count="$count" -v described="$([[ $kind == described ]] && echo 1 || echo 0)" '
function next_random(limit) { seed = (seed * 1103515245 + 12345) % 2147483648; return int(seed / 65536) % limit }
function text(prefix, length_wanted,    out) {
    out = prefix
    while (length(out) < length_wanted) out = out "-" substr(words, 1 + 6 * next_random(8), 5)
    return substr(out, 1, length_wanted)
}
BEGIN {
    seed = 20261220
    words = "alpha bravo delta gamma kappa omega sigma theta"
    for (i = 1; i <= count; i++) {
        value = text(sprintf("obj%05d", i), 8 + next_random(33))
        if (described) printf "%s\t%s\n", value, text("an object in the bench bucket", 20 + next_random(41))
        else print value
    }
    print ":4"
}' > "$file"
