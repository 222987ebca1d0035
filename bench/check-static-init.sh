#!/usr/bin/env bash
# Fails when a program runs constructors of its own before main: each
# _GLOBAL__sub_I_ function in a binary is one static initialisation, and a
# constant command or flag whose type has a destructor brings one (to
# register that destructor). The C++ runtime's own, named after its .cc
# sources, are allowed; this project's sources are .cpp.
#
# Usage: bench/check-static-init.sh PROGRAM...
set -euo pipefail

if (( $# == 0 )); then
    echo "usage: bench/check-static-init.sh PROGRAM..." >&2
    exit 2
fi
failed=0
for program in "$@"; do
    if [[ ! -f $program ]]; then
        echo "check-static-init: $program does not exist" >&2
        exit 2
    fi
    own=$(nm "$program" | awk '$3 ~ /^_GLOBAL__sub_I_/ && $3 !~ /\.cc$/ { print $3 }')
    if [[ -n $own ]]; then
        echo "check-static-init: $program initialises objects of its own before main:" >&2
        while read -r name; do echo "  $name" >&2; done <<< "$own"
        failed=1
    fi
done
exit "$failed"
