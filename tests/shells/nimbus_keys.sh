#!/usr/bin/env bash
# Real key presses on the example program's tree: one interactive shell
# under a private tmux server, its completion script loaded as users load
# it, Tab pressed as users press it and the line read back from the screen.
# After each Tab comes a sentinel "Q": keys are handled in order, so once
# the Q shows the Tab has done all it does, and the Q tells whether a blank
# followed the completed word.
#   nimbus_keys.sh bash|zsh|fish|powershell NIMBUS_BINARY INSTANCES_FILE [PWSH]
set -u
shell=$1
nimbus=$(realpath "$2")
instances=$(realpath "$3")
pwsh=${4:-pwsh}
command -v tmux > /dev/null || { echo "FAIL: tmux not found" >&2; exit 1; }

work=$(mktemp -d)
sock=$work/tmux.sock
cleanup()
{
    tmux -S "$sock" -f /dev/null kill-server 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/bin" "$work/zdotdir"
ln -s "$nimbus" "$work/bin/nimbus"
PROMPT='nk> '
failures=0
deadline_seconds=20
unset TMUX
T() { tmux -S "$sock" -f /dev/null "$@"; }

# One reading of the pane: row (the cursor's line), col (the cursor's
# column) and screen (all lines).
snapshot()
{
    local out y
    out=$(T capture-pane -p -N -t k \; display-message -p -t k '#{cursor_x},#{cursor_y}') || return 1
    mapfile -t screen <<< "$out"
    local cursor=${screen[-1]}
    unset 'screen[-1]'
    col=${cursor%,*}
    y=${cursor#*,}
    row=${screen[y]-}
}

fail()
{
    failures=$((failures + 1))
    echo "FAIL: $1" >&2
    shift
    printf '    %s\n' "$@" "screen:" "${screen[@]/#/|}" >&2
}

trimmed() { local s=$1; printf '%s' "${s%"${s##*[! ]}"}"; }

# wait_row NAME TEXT: polls until the cursor's row reads TEXT (trailing
# blanks aside) with the cursor right behind it, with a deadline.
wait_row()
{
    local end=$((SECONDS + deadline_seconds)) want
    want=$(trimmed "$2")
    while :; do
        snapshot && [[ $(trimmed "$row") == "$want" && $col == "${#2}" ]] && return 0
        if ((SECONDS >= end)); then
            fail "$1" "expected the line: <$2>" "got:               <$row> (cursor at $col)"
            return 1
        fi
        sleep 0.01
    done
}

new_line()
{
    T send-keys -t k C-c
    wait_row "a fresh prompt after: $1" "$PROMPT"
}

# tab_case TYPED EXPECTED: types TYPED, Tab and the sentinel; the line must
# then read EXPECTED followed by the sentinel.
tab_case()
{
    T send-keys -t k -l "$1"
    T send-keys -t k Tab
    T send-keys -t k -l Q
    wait_row "$shell: '$1<TAB>'" "$PROMPT$2Q"
    new_line "$1"
}

environment=(env -i HOME="$work/home" TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8
    PATH="$work/bin:/usr/bin:/bin" NIMBUS_DATA="$instances")
case $shell in
bash)
    cat > "$work/rc" << EOF
source /usr/share/bash-completion/bash_completion
source <(nimbus completion bash)
bind 'set bell-style none'
bind 'set completion-query-items 0'
bind 'set page-completions off'
unset HISTFILE
PS1='$PROMPT'
EOF
    # --rcfile would read the system's bashrc as well: the rc is sourced.
    T new-session -d -s k -x 120 -y 30 "${environment[@]}" INPUTRC=/dev/null PS1='READY> ' \
        bash --norc --noprofile -i
    wait_row "bash starts" 'READY> ' || exit 1
    T send-keys -t k -l "source $work/rc"
    T send-keys -t k Enter
    ;;
zsh)
    cat > "$work/zdotdir/.zshrc" << EOF
autoload -U compinit; compinit -u -D
source <(nimbus completion zsh)
unset zle_bracketed_paste
unsetopt PROMPT_SP BEEP
PS1='$PROMPT'
RPS1=''
bindkey -e
EOF
    T new-session -d -s k -x 120 -y 30 "${environment[@]}" ZDOTDIR="$work/zdotdir" zsh -i
    ;;
fish)
    T new-session -d -s k -x 120 -y 30 "${environment[@]}" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DATA_HOME="$work/home/.local/share" \
        fish --no-config --private --init-command "set -g fish_greeting ''
function fish_prompt; printf '$PROMPT'; end
function fish_right_prompt; end
function fish_title; end
set -g fish_autosuggestion_enabled 0
nimbus completion fish | source"
    ;;
powershell)
    cat > "$work/init.ps1" << EOF
function global:prompt { '$PROMPT' }
Set-PSReadLineOption -BellStyle None -PredictionSource None -HistorySaveStyle SaveNothing
Set-PSReadLineKeyHandler -Key Tab -Function MenuComplete
nimbus completion powershell | Out-String | Invoke-Expression
EOF
    T new-session -d -s k -x 120 -y 30 "${environment[@]}" \
        POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off \
        "$pwsh" -NoProfile -NoLogo -NoExit -Command ". '$work/init.ps1'"
    deadline_seconds=60
    ;;
*)
    echo "usage: nimbus_keys.sh bash|zsh|fish|powershell NIMBUS_BINARY INSTANCES_FILE [PWSH]" >&2
    exit 2
    ;;
esac
wait_row "$shell: the first prompt" "$PROMPT" || exit 1
deadline_seconds=20

tab_case 'nimbus inst l' 'nimbus inst list '
tab_case 'nimbus instance list --region=e' 'nimbus instance list --region=eu-west-1 '
tab_case 'nimbus -r eu-west-1 vm start ' 'nimbus -r eu-west-1 vm start eu-web-1 '
# NoSpace: no blank after the bucket.
tab_case 'nimbus storage upload --bucket l' 'nimbus storage upload --bucket logs/'
tab_case 'nimbus config set p' 'nimbus config set profile '

if ((failures > 0)); then
    echo "$shell keys on nimbus: $failures failure(s)" >&2
    exit 1
fi
echo "$shell keys on nimbus: all passed"
