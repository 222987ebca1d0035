#!/usr/bin/env bash
# How candidates and their descriptions reach COMPREPLY: the layout within
# COLUMNS, and the kinds of TAB press in COMP_TYPE.
#   layout.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_fake

repeat() { local out=""; while (( ${#out} < $2 )); do out+=$1; done; printf '%s' "${out:0:$2}"; }
d66=$(repeat 'sixty-six ' 66)
d67=$(repeat 'sixty-seven ' 67)
d70=$(repeat 'seventy ' 70)

# --- COLUMNS 80, longest candidate of 10 characters ------------------------
fake_reply "tencharsxx"$'\t'"$d70"$'\nshort\ta short one\nexact66\t'"$d66"$'\nmore67\t'"$d67"$'\n:4\n'
COLUMNS=80 complete_at 'vo '
expect_reply "COLUMNS 80" \
    "tencharsxx  (${d70:0:65}…)" \
    "short       (a short one)" \
    "exact66     ($d66)" \
    "more67      (${d67:0:65}…)"
expect_eq "COLUMNS 80: a cut entry fills the width" 80 "${#GOT[0]}"

# --- COLUMNS 20, longest candidate of 18: each entry gets its own room -----
fake_reply $'eighteen-chars-abc\tx\nfourteen-chars\tlonger text\nfifteen-chars-a\tz\nfifteen-chars-b\tzz\nsixteen-chars-ab\ty\n:4\n'
COLUMNS=20 complete_at 'vo '
expect_reply "COLUMNS 20" \
    "eighteen-chars-abc" \
    "fourteen-chars  (l…)" \
    "fifteen-chars-a  (z)" \
    "fifteen-chars-b  (…)" \
    "sixteen-chars-ab"

# --- the bound of 8 for the room -------------------------------------------
fake_reply $'tencharsxx\tdescription\nshort\ta short one\n:4\n'
COLUMNS=22 complete_at 'vo '
expect_reply "COLUMNS 22 (room 8: no padding)" \
    "tencharsxx  (descrip…)" "short  (a short one)"
COLUMNS=23 complete_at 'vo '
expect_reply "COLUMNS 23 (room 9: padding)" \
    "tencharsxx  (descript…)" "short       (a short …)"

# --- COLUMNS unset or empty: bare candidates ---------------------------------
(
    unset COLUMNS
    complete_at 'vo '
    expect_reply "COLUMNS unset" tencharsxx short
    COLUMNS="" complete_at 'vo '
    expect_reply "COLUMNS empty" tencharsxx short
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- lengths in characters, not bytes ---------------------------------------
fake_reply $'größe\tÄußerst lange Beschreibung\nx\ty\n:4\n'
COLUMNS=20 complete_at 'vo '
expect_reply "multibyte texts" "größe  (Äußerst la…)" "x      (y)"

# --- the same layout for every mix of entries -------------------------------
# A long list of ASCII lines, each with one tab, is laid out in one step;
# short lists and the others entry by entry. All must agree, also where a
# description's own ")" stands where the cut falls. Each answer comes
# alone and followed by 40 lines that make it long without widening it.
COLUMNS=20
fill=() filled=()
for i in {0..39}; do
    fill+=("$(( i / 10 ))$(( i % 10 ))"$'\tz')
    filled+=("$(( i / 10 ))$(( i % 10 ))  (z)")
done
while IFS='|' read -r answer expected; do
    answer=$(printf '%b' "$answer")
    eval "expected=($expected)"
    fake_reply "$answer"
    complete_at 'vo '
    expect_reply "layout of $(shown "$answer")" "${expected[@]}"
    fake_reply "$(printf '%s\n' "${answer%$'\n':4}" "${fill[@]}" :4)"
    complete_at 'vo '
    expect_reply "layout of $(shown "$answer") and 40 more" "${expected[@]}" "${filled[@]}"
done <<'TABLE'
a\tone\nbb\ttwo\n:4\n|'a   (one)' 'bb  (two)'
a\tdéjà vu 12345\nbb\ttwo\n:4\n|'a   (déjà vu 12345)' 'bb  (two)'
a\tdéjà vu 1234567\nbb\ttwo\n:4\n|'a   (déjà vu 12345…)' 'bb  (two)'
a\tfourteen chars\nbb\ttwo\n:4\n|'a   (fourteen chars)' 'bb  (two)'
a\tfifteen chars!!\nbb\ttwo\n:4\n|'a   (fifteen chars…)' 'bb  (two)'
a\tone\nbb\n:4\n|'a   (one)' 'bb'
a\t\nbb\ttwo\n:4\n|'a   ()' 'bb  (two)'
a\tx\ty\nbb\ttwo\n:4\n|$'a   (x\ty)' 'bb  (two)'
a\tx\ty\nbb\n:4\n|$'a   (x\ty)' 'bb'
a\tfourteen chars)!\nbb\ttwo\n:4\n|'a   (fourteen char…)' 'bb  (two)'
\tone\nbb\ttwo\n:4\n|'    (one)' 'bb  (two)'
a\tx\033[31m\nbb\ttwo\n:4\n|'a   (x^[[31m)' 'bb  (two)'
TABLE
unset COLUMNS

# --- where the one-step layout and the entry-by-entry one meet ---------------
# 40 candidates of 4 to 12 characters, every description of one length
# around the room that the width leaves; a debug file sends the same list
# through the entry-by-entry layout. Both must give the lines of the rule.
laid_out()
{
    local value=$1 desc=$2 longest=$3 room=$4
    (( ${#desc} <= room )) || desc="${desc:0:room-1}…"
    printf '%s%*s  (%s)' "$value" $(( longest - ${#value} )) '' "$desc"
}
for columns in 25 26 40 80; do
    room=$(( columns - 12 - 4 ))
    for length in $(( room - 1 )) "$room" $(( room + 1 )); do
        desc=$(repeat 'abcdefg ' "$length")
        answer="" expected=()
        for i in {1..40}; do
            value=$(repeat "v$i-" $(( 4 + i % 9 )))
            answer+="$value"$'\t'"$desc"$'\n'
            if (( room > 8 )); then
                expected+=("$(laid_out "$value" "$desc" 12 "$room")")
            else
                expected+=("$(laid_out "$value" "$desc" "${#value}" $(( columns - ${#value} - 4 )))")
            fi
        done
        fake_reply "$answer:4"
        for log in "" "$WORK/layout.log"; do
            BASH_COMP_DEBUG_FILE=$log COLUMNS=$columns complete_at 'vo '
            expect_reply "40 entries, COLUMNS $columns, descriptions of $length${log:+, logged}" "${expected[@]}"
        done
    done
done

# --- COMP_TYPE --------------------------------------------------------------
export BASH_COMP_DEBUG_FILE=$WORK/debug.log
COLUMNS=30
while IFS='|' read -r type answer line expected; do
    answer=$(printf '%b' "$answer")
    fake_reply "$answer"
    : > "$BASH_COMP_DEBUG_FILE"
    TAB_TYPE=$type complete_at "$line"
    eval "expected=($expected)"
    name="type $type, answer $(shown "$answer"), line $(shown "$line")"
    expect_reply "$name" "${expected[@]}"
    if [[ $type != unset ]]; then
        expect_logged "$name" "__vo_handle_completion_types: COMP_TYPE is $type"
    fi
done <<'TABLE'
9|a b\tfirst\nab\tsecond\nc\tthird\n:0\n|vo a|'a b  (first)' 'ab   (second)'
63|a b\tfirst\nab\tsecond\nc\tthird\n:0\n|vo a|'a b  (first)' 'ab   (second)'
unset|a b\tfirst\nab\tsecond\nc\tthird\n:0\n|vo a|'a b  (first)' 'ab   (second)'
37|a b\tfirst\nab\tsecond\nc\tthird\n:0\n|vo a|'a\ b' 'ab'
42|a b\tfirst\nab\tsecond\nc\tthird\n:0\n|vo a|'a\ b' 'ab'
37|a b\tfirst\nab\tsecond\nc\tthird\n:0\n|vo a\ |'a\ b'
42|x y\nxz\nw\n:0\n|vo x|'x\ y' 'xz'
37|:4\n|vo |
9|a b\tfirst\n:0\n|vo a|'a\ b'
63|x y\nxz\n:0\n|vo x|'x y' 'xz'
TABLE

finish
