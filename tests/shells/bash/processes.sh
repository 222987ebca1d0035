#!/usr/bin/env bash
# The processes that one TAB press starts: the program and nothing else, for
# the answers a TAB usually gets (descriptions, directive bits, no
# candidates). Counted with strace between two marker files, in a bash that
# has loaded bash-completion and the script.
#   processes.sh VO_BINARY FAKE_DIR
# It stays on vo's tree because the replies it expects are vo's own answers.
source "$(dirname "$0")/lib.sh"
harness_init "$@"
if ! command -v strace > /dev/null; then
    echo "FAIL: strace is not installed" >&2
    exit 1
fi

"$VO_BIN" completion bash > "$WORK/vo.bash"

# processes_per_tab LINE [FAKE_REPLY]: prints the process creations and
# programs run during one TAB, one line each ("clone" or the program's path).
processes_per_tab()
{
    local line=$1 reply=${2-} bin=$WORK/real-bin
    [[ -z $reply ]] || bin=$FAKE_DIR
    env -i PATH="$bin:/usr/bin:/bin" FAKE_VO_REPLY="$reply" LC_ALL=C.UTF-8 COLUMNS=80 \
        strace -f -qq -e trace=clone,clone3,fork,vfork,execve,openat -o "$WORK/trace" \
        bash --norc --noprofile -c '
            source /usr/share/bash-completion/bash_completion
            source "$1"
            # compopt works only inside a live completion.
            compopt() { :; }
            read -r -a COMP_WORDS <<< "$2"
            [[ $2 == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )) COMP_LINE=$2 COMP_POINT=${#2} COMP_TYPE=9
            : > "$3/tab-start"
            __start_vo
            : > "$3/tab-end"
            printf "%s\n" "${COMPREPLY[@]}" > "$3/replies"' \
        bash "$WORK/vo.bash" "$line" "$WORK"
    # What a program starts once it runs (a sanitizer's helper, say) is its
    # own business; every process the shell or its subshells start counts.
    awk '/tab-start/ { on = 1 } /tab-end/ { on = 0 }
         on && /^[0-9]+ +(clone|clone3|fork|vfork)\(/ && !($1 in ran) { print "clone" }
         on && /^[0-9]+ +execve\(/ { split($0, parts, "\""); print parts[2]; ran[$1] = 1 }' "$WORK/trace"
}

while IFS='|' read -r line reply replies; do
    reply=$(printf '%b' "$reply")
    mapfile -t got < <(processes_per_tab "$line" "$reply")
    program=$WORK/real-bin/vo
    [[ -z $reply ]] || program=$FAKE_DIR/vo
    expect_list "one TAB on $(shown "$line")${reply:+ answered $(shown "$reply")}" \
        "processes started" -- clone "$program" -- "${got[@]}"
    expect_eq "one TAB on $(shown "$line"): replies" "$(printf '%b' "$replies")" "$(cat "$WORK/replies")"
done <<'TABLE'
vo completion ||bash        (Generate the autocompletion script for bash)\nfish        (Generate the autocompletion script for fish)\npowershell  (Generate the autocompletion script for powershell)\nzsh         (Generate the autocompletion script for zsh)
vo completion b||bash
vo ||
vo --o=v a:b|one\ttwo\nthree\tfour\n:38\n|
vo |one\ttwo\nthree\tfour\n:38\n|one    (two)\nthree  (four)
vo |_activeHelp_ a hint\none\n:2\n|one
TABLE

finish
