#!/usr/bin/env bash
# Completion of vo's own command tree, with the built program answering,
# through the script with descriptions and the one without.
#   real_tree.sh VO_BINARY
# It stays on vo's tree because it quotes vo's own answers; nimbus.sh drives a tree with children.
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_real
export BASH_COMP_DEBUG_FILE=$WORK/debug.log

generate() { printf 'Generate the autocompletion script for %s' "$1"; }

# Nothing to offer at the root: bash keeps its file-name fallback.
complete_at 'vo '
expect_reply "vo <TAB>"
expect_compopt "vo <TAB>"
expect_logged "vo <TAB>" "The completion directive is: 0"

COLUMNS=80 complete_at 'vo completion '
expect_reply "vo completion <TAB>, COLUMNS 80" \
    "bash        ($(generate bash))" \
    "fish        ($(generate fish))" \
    "powershell  ($(generate powershell))" \
    "zsh         ($(generate zsh))"
expect_compopt "vo completion <TAB>" "+o default"
expect_eq "vo completion <TAB>: nothing printed" "" "$PRINTED"
expect_eq "vo completion <TAB>: nothing on standard error" "" "$ERRORS"

# 40 columns leave 26 for each description: 25 characters and "…".
COLUMNS=40 complete_at 'vo completion '
expect_reply "vo completion <TAB>, COLUMNS 40" \
    "bash        (Generate the autocompleti…)" \
    "fish        (Generate the autocompleti…)" \
    "powershell  (Generate the autocompleti…)" \
    "zsh         (Generate the autocompleti…)"

COLUMNS=80
complete_at 'vo completion b'
expect_reply "vo completion b<TAB>" bash
expect_compopt "vo completion b<TAB>" "+o default"
expect_logged "vo completion b<TAB>" "Removed description from single completion, which is now: bash"

complete_at 'vo completion z'
expect_reply "vo completion z<TAB>" zsh

complete_at 'vo completion x'
expect_reply "vo completion x<TAB>"
expect_compopt "vo completion x<TAB>" "+o default"

complete_at 'vo completion bash -'
expect_reply "vo completion bash -<TAB>" \
    "--help             (help for bash)" \
    "-h                 (help for bash)" \
    "--no-descriptions  (disable completion descriptions)"
expect_compopt "vo completion bash -<TAB>" "+o default"

complete_at 'vo completion bash --no'
expect_reply "vo completion bash --no<TAB>" --no-descriptions

complete_at 'vo completion bash --no-descriptions -'
expect_reply "vo completion bash --no-descriptions -<TAB>" \
    "--help  (help for bash)" \
    "-h      (help for bash)"

complete_at 'vo completion bash '
expect_reply "vo completion bash <TAB>"
expect_compopt "vo completion bash <TAB>" "+o default"

TAB_TYPE=37 complete_at 'vo completion '
expect_reply "vo completion <menu TAB>" bash fish powershell zsh

# The same tree through the script without descriptions.
load_script --no-descriptions
: > "$BASH_COMP_DEBUG_FILE"
complete_at 'vo completion '
expect_reply "no descriptions: vo completion <TAB>" bash fish powershell zsh
expect_compopt "no descriptions: vo completion <TAB>" "+o default"
expect_logged "no descriptions: vo completion <TAB>" "Calling vo __completeNoDesc completion  ''"
complete_at 'vo completion p'
expect_reply "no descriptions: vo completion p<TAB>" powershell
complete_at 'vo completion bash -'
expect_reply "no descriptions: vo completion bash -<TAB>" --help -h --no-descriptions
complete_at 'vo '
expect_reply "no descriptions: vo <TAB>"
expect_compopt "no descriptions: vo <TAB>"

finish
