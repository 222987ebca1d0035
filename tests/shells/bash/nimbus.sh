#!/usr/bin/env bash
# Completion of the example program's tree, with the built nimbus answering:
# subcommands and aliases, own and inherited flags, flag values in every
# form, "--", the completer that reads the instance list, active help and
# each directive bit, as bash-completion hands them to readline.
#   nimbus.sh NIMBUS_BINARY INSTANCES_FILE
# shellcheck disable=SC2034 # read by lib.sh
PROGRAM=nimbus
source "$(dirname "$0")/lib.sh"
harness_init "$1"
INSTANCES=$(realpath "$2")
unset NIMBUS_COMPLETION_DESCRIPTIONS NIMBUS_ACTIVE_HELP
load_script
shadow_compopt
use_real
export NIMBUS_DATA=$INSTANCES
COLUMNS=80

# A folder for the file filters: two files that the upload filter keeps,
# one that it drops, and two folders.
mkdir -p "$WORK/files/sub" "$WORK/files/logs.d"
touch "$WORK/files/a.json" "$WORK/files/b.yaml" "$WORK/files/c.txt" "$WORK/files/sub/d.json"
cd "$WORK/files" || exit 1

# tab [--sorted] LINE COMPOPT REPLY...: one TAB on LINE; the COMPREPLY in
# order (with --sorted in any order, for file names), and the compopt calls
# joined by "," (empty for none).
tab()
{
    local check=expect_reply
    [[ $1 != --sorted ]] || { check=expect_reply_sorted; shift; }
    local line=$1 compopts=$2
    shift 2
    complete_at "$line"
    "$check" "$(shown "$line")<TAB>" "$@"
    expect_eq "$(shown "$line")<TAB>: compopt calls" "$compopts" "$(IFS=,; echo "${COMPOPT_CALLS[*]}")"
}

# --- commands: names, aliases, the hidden one ------------------------------
tab 'nimbus ' '+o default' \
    'completion  (Generate the autocompletion script for the specified shell)' \
    'config      (Read and write settings)' \
    'instance    (Manage instances)' \
    'storage     (Manage storage)' \
    'version     (Print the version)'
tab 'nimbus in' '+o default' instance
tab 'nimbus c' '+o default' \
    'completion  (Generate the autocompletion script for the specified shell)' \
    'config      (Read and write settings)'
# debug is hidden: nothing begins with "d", and no file names either.
tab 'nimbus d' '+o default'
tab 'nimbus vm ' '+o default' \
    'list   (List instances)' \
    'start  (Start instances)' \
    'stop   (Stop instances)'
tab 'nimbus inst l' '+o default' list
tab 'nimbus st ' '+o default' \
    'download  (Download into a folder)' \
    'upload    (Upload files)'

# --- flag names: the inherited one first, then the command's own ------------
tab 'nimbus instance list -' '+o default' \
    '--region  (the region to work in)' \
    '-r        (the region to work in)' \
    '--all     (include stopped instances)' \
    '-a        (include stopped instances)' \
    '--help    (help for list)' \
    '-h        (help for list)' \
    '--limit   (the most instances to list)' \
    '-l        (the most instances to list)' \
    '--tag     (only instances with these tags)' \
    '-t        (only instances with these tags)'
tab 'nimbus vm ls --r' '+o default' --region
# A flag already given is not offered again.
tab 'nimbus instance list --all --region us-west-2 --l' '+o default' --limit
tab 'nimbus instance list -a -r eu-west-1 -' '+o default' \
    '--help   (help for list)' \
    '-h       (help for list)' \
    '--limit  (the most instances to list)' \
    '-l       (the most instances to list)' \
    '--tag    (only instances with these tags)' \
    '-t       (only instances with these tags)'

# --- flag values in every form ---------------------------------------------
regions=('eu-west-1  (region)' 'us-east-1  (region)' 'us-west-2  (region)')
for line in 'nimbus instance list --region ' 'nimbus instance list --region=' \
    'nimbus instance list -r ' 'nimbus instance list -r=' 'nimbus --region ' \
    'nimbus storage -r '; do
    tab "$line" '+o default' "${regions[@]}"
done
# After "=" readline replaces only the value: the candidates are values.
tab 'nimbus instance list --region=us' '+o default' 'us-east-1  (region)' 'us-west-2  (region)'
tab 'nimbus instance list --region=e' '+o default' eu-west-1
tab 'nimbus instance list -r=us-w' '+o default' us-west-2
tab 'nimbus instance list -r u' '+o default' 'us-east-1  (region)' 'us-west-2  (region)'
# --limit has no completer: no candidates, and bash may offer file names.
tab 'nimbus instance list --limit ' ''
tab 'nimbus instance list -l ' ''
tab 'nimbus instance list --tag ' '+o default' dev prod web
tab 'nimbus instance list --tag dev -t p' '+o default' prod
tab 'nimbus instance list --tag=w' '+o default' web

# --- after "--" a word with "-" is positional --------------------------------
tab 'nimbus instance list -- -' ''
tab 'nimbus instance start -- -' '+o default'
tab 'nimbus instance start -- w' '+o default' \
    'web-1  (web server, running)' \
    'web-2  (web server, stopped)'

# --- the instance list named by NIMBUS_DATA -------------------------------
tab --sorted 'nimbus instance start ' '+o default' \
    'db-1   (database)' \
    'web-1  (web server, running)' \
    'web-2  (web server, stopped)'
tab 'nimbus instance start -r eu-west-1 ' '+o default' eu-web-1
tab 'nimbus --region eu-west-1 instance start ' '+o default' eu-web-1
tab 'nimbus instance stop --region=us-west-2 ' '+o default'
# Names already given are not offered again.
tab --sorted 'nimbus instance start web-1 ' '+o default' \
    'db-1   (database)' \
    'web-2  (web server, stopped)'
tab 'nimbus vm start web-1 db-1 w' '+o default' web-2

# --- active help --------------------------------------------------------------
hint='set NIMBUS_DATA to a file that lists instances'
for data in unset "$WORK/no-such-file"; do
    if [[ $data == unset ]]; then unset NIMBUS_DATA; else export NIMBUS_DATA=$data; fi
    # The first TAB shows nothing; the listing TAB shows the hint and the
    # line again.
    tab 'nimbus instance start ' '+o default'
    expect_eq "NIMBUS_DATA $(shown "$data"), first TAB: printed" "" "$PRINTED"
    TAB_TYPE=63 complete_at 'nimbus instance start '
    expect_reply "NIMBUS_DATA $(shown "$data"), listing TAB"
    expect_eq "NIMBUS_DATA $(shown "$data"), listing TAB: printed" \
        $'\n'"$hint"$'\nnimbus instance start ' "$PRINTED"
    NIMBUS_ACTIVE_HELP=0 TAB_TYPE=63 complete_at 'nimbus instance start '
    expect_reply "NIMBUS_DATA $(shown "$data"), NIMBUS_ACTIVE_HELP=0"
    expect_eq "NIMBUS_DATA $(shown "$data"), NIMBUS_ACTIVE_HELP=0: printed" "" "$PRINTED"
done
export NIMBUS_DATA=$INSTANCES

# --- directives ---------------------------------------------------------------
# NoSpace and NoFileComp.
tab 'nimbus storage upload --bucket ' '-o nospace,+o default' backups/ logs/ media/
tab 'nimbus st upload -b l' '-o nospace,+o default' logs/
# KeepOrder: the completer's order, and bash told not to sort.
tab 'nimbus config get ' '-o nosort,+o default' region profile output
tab 'nimbus config set ' '+o default' output profile region
tab 'nimbus config set p' '+o default' profile
tab 'nimbus config set region ' '+o default'
# FilterFileExt: only *.json and *.yaml files, and folders.
tab --sorted 'nimbus storage upload ' '-o filenames' a.json b.yaml logs.d sub
tab --sorted 'nimbus storage upload sub/' '-o filenames' sub/d.json
# FilterDirs: folders only.
tab --sorted 'nimbus storage download ' '-o filenames' logs.d sub
tab --sorted 'nimbus storage download l' '-o filenames' logs.d

# --- the framework's own commands, and its settings named after the program --
tab 'nimbus completion ' '+o default' \
    'bash        (Generate the autocompletion script for bash)' \
    'fish        (Generate the autocompletion script for fish)' \
    'powershell  (Generate the autocompletion script for powershell)' \
    'zsh         (Generate the autocompletion script for zsh)'
NIMBUS_COMPLETION_DESCRIPTIONS=0 tab 'nimbus vm ' '+o default' list start stop

# --- the script without descriptions ----------------------------------------
load_script --no-descriptions
tab 'nimbus ' '+o default' completion config instance storage version
tab 'nimbus instance list --region=' '+o default' eu-west-1 us-east-1 us-west-2
tab 'nimbus instance start web-2 ' '+o default' web-1 db-1

# --- loaded on demand by bash-completion, from a file named after the program -
mkdir -p "$WORK/user/completions"
"$VO_BIN" completion bash > "$WORK/user/completions/nimbus"
complete -r nimbus
# The script asks at load whether compopt is a builtin.
unset -f compopt
BASH_COMPLETION_USER_DIR=$WORK/user _completion_loader nimbus
expect_eq "loaded on demand: registration" \
    "complete -o default -F __start_nimbus nimbus" "$(complete -p nimbus 2>&1)"
shadow_compopt
tab 'nimbus in' '+o default' instance

finish
