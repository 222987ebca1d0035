#!/usr/bin/env bash
# Static checks of the rendered bash script: the parser, shellcheck, the
# outline of the text (header, last line), and what loading it defines.
#   static.sh VO_BINARY
source "$(dirname "$0")/lib.sh"
harness_init "$@"

# What loading the script adds to a clean bash: the names of functions and
# variables that are new, and the registration for vo.
loaded_names()
{
    env -i PATH=/usr/bin:/bin bash --norc --noprofile -c '
        before=$(declare -F; compgen -v)
        source "$1" || exit 1
        after=$(declare -F; compgen -v)
        comm -13 <(sort <<< "$before") <(sort <<< "$after") | grep -vx "declare -f before" | grep -vx before
        complete -p vo' bash "$1"
}

for variant in "" --no-descriptions; do
    name="vo completion bash${variant:+ $variant}"
    script=$WORK/vo${variant}.bash
    "$VO_BIN" completion bash ${variant:+"$variant"} > "$script"

    count_check
    if ! errors=$(bash -n "$script" 2>&1); then
        fail "$name: bash -n" "$errors"
    fi

    count_check
    if ! findings=$(shellcheck -s bash "$script" 2>&1); then
        fail "$name: shellcheck -s bash" "$findings"
    fi

    mapfile -t lines < "$script"
    expect_eq "$name: header line" \
        "# bash completion V2 for vo                                   -*- shell-script -*-" "${lines[0]}"
    expect_eq "$name: line after the header" "" "${lines[1]}"
    expect_eq "$name: last line" "# ex: ts=4 sw=4 et filetype=sh" "${lines[-1]}"
    expect_eq "$name: line before the last" "" "${lines[-2]}"
    expect_eq "$name: ends in a newline" "0a" "$(tail -c 1 "$script" | od -An -tx1 | tr -d ' ')"
    expect_eq "$name: no placeholder left" "" "$(grep -n '@@' "$script")"

    # Loading defines only names of the program's own, and registers a
    # function that exists.
    mapfile -t added < <(loaded_names "$script")
    registration=${added[-1]-}
    unset 'added[-1]'
    expect_eq "$name: registration" "complete -o default -F __start_vo vo" "$registration"
    outside=()
    for entry in "${added[@]}"; do
        entry=${entry#declare -f }
        [[ $entry == __vo_* || $entry == _vo* || $entry == __start_vo ]] || outside+=("$entry")
    done
    expect_list "$name" "names outside __vo_, _vo and __start_vo" -- -- "${outside[@]}"
    expect_eq "$name: the registered function is defined" yes \
        "$(printf '%s\n' "${added[@]}" | grep -qx 'declare -f __start_vo' && echo yes)"
done

finish
