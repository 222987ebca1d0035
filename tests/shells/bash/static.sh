#!/usr/bin/env bash
# Static checks of the rendered bash script: the parser, shellcheck, and
# the outline of the text (header, function order, registration, last line).
#   static.sh VO_BINARY
source "$(dirname "$0")/lib.sh"
harness_init "$@"

# shellcheck findings the script needs:
#   SC2034  `prev` is declared for _init_completion, which fills it by name;
#           the script itself never reads it.
shellcheck_exclusions=SC2034

functions=(
    __vo_debug
    __vo_init_completion
    __vo_get_completion_results
    __vo_process_completion_results
    __vo_handle_activeHelp
    __vo_reprint_commandLine
    __vo_extract_activeHelp
    __vo_handle_completion_types
    __vo_handle_standard_completion_case
    __vo_handle_special_char
    __vo_format_comp_descriptions
    __start_vo
)

for variant in "" --no-descriptions; do
    name="vo completion bash${variant:+ $variant}"
    script=$WORK/vo${variant}.bash
    "$VO_BIN" completion bash ${variant:+"$variant"} > "$script"

    count_check
    if ! errors=$(bash -n "$script" 2>&1); then
        fail "$name: bash -n" "$errors"
    fi

    count_check
    if ! findings=$(shellcheck -s bash -e "$shellcheck_exclusions" "$script" 2>&1); then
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

    mapfile -t defined < <(sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)()$/\1/p' "$script")
    expect_list "$name" "functions in order" -- "${functions[@]}" -- "${defined[@]}"
done

finish
