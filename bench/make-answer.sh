#!/usr/bin/env bash
# Writes a completion answer of COUNT candidates with descriptions, then the
# directive line :4, for bench/answer.c to print.
# Usage: bench/make-answer.sh COUNT FILE
set -euo pipefail
count=$1 file=$2
awk -v count="$count" 'BEGIN {
    for (i = 1; i <= count; i++) printf "object-%06d\tan object in the bench bucket, number %d\n", i, i
    print ":4"
}' > "$file"
