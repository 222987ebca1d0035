#!/usr/bin/env bash
# The directive bits, the filters, errors and missing answers, driven
# through the canned-answer fixture.
#   directives.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_fake
export FAKE_VO_LOG=$WORK/fake.log
export BASH_COMP_DEBUG_FILE=$WORK/debug.log

# --- each bit that maps to a compopt option, alone and together ---------
while IFS='|' read -r directive options; do
    fake_reply $'alpha\nbeta\n:'"$directive"$'\n'
    complete_at 'vo '
    expect_reply "directive $directive" alpha beta
    read -r -a expected <<< "$options"
    expected=("${expected[@]//_/ }")
    expect_compopt "directive $directive" "${expected[@]}"
    expect_eq "directive $directive: nothing on standard error" "" "$ERRORS"
done <<'TABLE'
0|
2|-o_nospace
4|+o_default
32|-o_nosort
38|-o_nospace -o_nosort +o_default
TABLE
expect_calls "directive cases" "__complete ''" "__complete ''" "__complete ''" \
    "__complete ''" "__complete ''"

# --- DirectiveError: nothing, whatever else the answer holds -------------
for directive in 1 7 63; do
    fake_reply $'alpha\n_activeHelp_ a hint\n:'"$directive"$'\n'
    for TAB_TYPE in 9 63; do
        : > "$BASH_COMP_DEBUG_FILE"
        complete_at 'vo '
        expect_reply "error $directive, type $TAB_TYPE" 
        expect_compopt "error $directive, type $TAB_TYPE"
        expect_eq "error $directive, type $TAB_TYPE: no active help" "" "$PRINTED"
        expect_not_logged "error $directive, type $TAB_TYPE" "ActiveHelp found: a hint"
    done
done
unset TAB_TYPE

# --- answers without a directive, empty answers, no program --------------
fake_reply $'alpha\nbeta\n'
: > "$BASH_COMP_DEBUG_FILE"
complete_at 'vo '
expect_reply "answer without directive" alpha beta
expect_compopt "answer without directive"
expect_logged "answer without directive" "The completion directive is: 0"

fake_reply ''
: > "$BASH_COMP_DEBUG_FILE"
: > "$FAKE_VO_LOG"
complete_at 'vo '
expect_reply "empty answer"
expect_compopt "empty answer"
expect_eq "empty answer: nothing printed" "" "$PRINTED"
expect_logged "empty answer" "The completion directive is: 0"
expect_calls "empty answer" "__complete ''"

PATH=$WORK/no-such-dir
complete_at 'vo '
use_fake
expect_reply "program missing"
expect_compopt "program missing"
expect_eq "program missing: nothing printed" "" "$PRINTED"
expect_eq "program missing: its error stays hidden" "" "$ERRORS"

# --- a bash without compopt ---------------------------------------------
(
    unset -f compopt
    complete -r vo
    # A function of that name makes `type -t compopt` print "function".
    compopt() { local IFS=' '; COMPOPT_CALLS+=("$*"); }
    # shellcheck disable=SC1090
    source "$SCRIPT_FILE"
    expect_eq "registration without compopt" \
        "complete -o default -o nospace -F __start_vo vo" "$(complete -p vo)"
    fake_reply $'alpha\n:38\n'
    : > "$BASH_COMP_DEBUG_FILE"
    complete_at 'vo a'
    expect_reply "no compopt" alpha
    expect_compopt "no compopt"
    expect_logged "no compopt" "No space directive not supported in this version of bash"
    expect_logged "no compopt" "No sort directive not supported in this version of bash"
    expect_logged "no compopt" "No file completion directive not supported in this version of bash"
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- keep order against the bash version ----------------------------------
# BASH_VERSINFO is read-only; a copy of the script reads another array.
versioned=$WORK/versioned.bash
sed 's/BASH_VERSINFO/VO_TEST_VERSINFO/g' "$SCRIPT_FILE" > "$versioned"
expect_eq "the script reads BASH_VERSINFO" yes \
    "$(grep -q VO_TEST_VERSINFO "$versioned" && echo yes)"
(
    source_script "$versioned"
    fake_reply $'alpha\n:32\n'
    while read -r major minor sorts; do
        VO_TEST_VERSINFO=("$major" "$minor" 0 1 release x86_64-pc-linux-gnu)
        : > "$BASH_COMP_DEBUG_FILE"
        complete_at 'vo '
        if [[ $sorts == yes ]]; then
            expect_compopt "keep order on bash $major.$minor" "-o nosort"
            expect_logged "keep order on bash $major.$minor" "Activating keep order"
        else
            expect_compopt "keep order on bash $major.$minor"
            expect_logged "keep order on bash $major.$minor" \
                "No sort directive not supported in this version of bash"
        fi
        expect_reply "keep order on bash $major.$minor" alpha
    done <<'TABLE'
3 2 no
4 3 no
4 4 yes
4 10 yes
5 0 yes
TABLE
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- the file filters ----------------------------------------------------
tree=$WORK/tree
mkdir -p "$tree/sub/inner1" "$tree/sub/inner2" "$tree/other"
touch "$tree/a.yaml" "$tree/b.yml" "$tree/c.txt" "$tree/sub/file.yaml"
cd "$tree" || exit 1

for answer in $'yaml\nyml\n:8\n' $'yaml yml\n:8\n' $'yaml\nyml\n:24\n'; do
    fake_reply "$answer"
    : > "$BASH_COMP_DEBUG_FILE"
    complete_at 'vo '
    name="extension filter $(shown "$answer")"
    expect_reply_sorted "$name" a.yaml b.yml other sub
    expect_logged "$name" "File filtering command: __vo_complete_files yaml yml"
    expect_not_logged "$name" "Listing directories in ."
done
fake_reply $'yaml\n:8\n'
complete_at 'vo s'
expect_reply_sorted "extension filter with a typed prefix" sub

# An extension is literal text, in either case; a leading "*" stands for any
# text.
mkdir -p "$WORK/exts/dir.d"
touch "$WORK/exts/"{'lit.a*b',lit.aXb,x_test.go,x.go,UP.YAML,low.yaml,'q.[ab]',q.a}
(
    cd "$WORK/exts" || exit 1
    while IFS='|' read -r answer expected; do
        fake_reply "$(printf '%b' "$answer")"
        complete_at 'vo '
        eval "expected=($expected)"
        expect_reply_sorted "extensions $(shown "$answer")" "${expected[@]}"
    done <<'TABLE'
a*b\n:8|dir.d 'lit.a*b'
*_test.go\n:8|dir.d x_test.go
yaml\n:8|UP.YAML dir.d low.yaml
[ab]\n:8|dir.d 'q.[ab]'
TABLE
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

fake_reply $':16\n'
complete_at 'vo '
expect_reply_sorted "directory filter in ." other sub
fake_reply $'sub\n:16\n'
: > "$BASH_COMP_DEBUG_FILE"
complete_at 'vo '
expect_reply_sorted "directory filter in sub" inner1 inner2
expect_logged "directory filter in sub" "Listing directories in sub"
expect_eq "directory filter in sub: back in the directory" "$tree" "$PWD"
expect_eq "directory filter in sub: pushd and popd stay quiet" "" "$PRINTED"
complete_at 'vo inner2'
expect_reply_sorted "directory filter in sub with a typed prefix" inner2

# A directory that cannot be entered; as root even mode 000 can be, so
# use names that are no directory at all.
for subdir in missing c.txt; do
    fake_reply "$subdir"$'\n_activeHelp_ a hint\n:16\n'
    TAB_TYPE=63 complete_at 'vo '
    expect_reply "directory filter in $subdir"
    expect_eq "directory filter in $subdir: still in the directory" "$tree" "$PWD"
    expect_eq "directory filter in $subdir: returns before active help" "" "$PRINTED"
    expect_eq "directory filter in $subdir: nothing on standard error" "" "$ERRORS"
done

finish
