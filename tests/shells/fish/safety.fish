# Completion under hostile input: words typed on the line that would run
# commands if evaluated again, answers that are not well formed, texts that
# must be shown literally, debug files that cannot be written, and user
# settings. Asked for with complete -C, against the canned-answer fixture.
#   fish --no-config safety.fish VO_BINARY FAKE_DIR WORK_DIR
# Run it through clean_env.sh, which gives it a clean environment.

set -g vo_binary $argv[1]
set -g fake_dir $argv[2]
set -g work $argv[3]
set -g base_path $PATH
source (status dirname)/lib.fish

set -g script $work/vo.fish
$vo_binary completion fish >$script
or begin
    echo "FAIL: vo completion fish did not run" >&2
    exit 1
end

# Every case runs here: a command that slipped through would leave its marker
# file in this folder.
set -g sandbox $work/sandbox
mkdir -p $sandbox/files
touch $sandbox/files/alpha.txt $sandbox/files/beta.log
cd $sandbox

set -gx FAKE_VO_LOG $work/args.log
set -gx PATH $fake_dir $base_path
source $script

# The arguments of the one call of the fixture, one a line.
function sent_args
    cat $FAKE_VO_LOG 2>/dev/null | string match -v -- --end-- | string replace -r -- '^arg\[\d+\]=' '' | string collect --allow-empty
end

function reply -a text
    set -gx FAKE_VO_REPLY (printf '%b' $text | string collect --no-trim-newlines --allow-empty)
    rm -f $FAKE_VO_LOG
end

# Everything complete -C prints, errors included.
function offers_all -a line
    complete -C $line 2>&1 | string collect --allow-empty
end

function no_markers -a name
    set -l found (path filter -- $sandbox/PWNED* $sandbox/files/PWNED* $sandbox/10 $sandbox/out)
    if set -q found[1]
        fail "$name: a command ran" "created: $found"
        rm -f $found
    end
end

# --- earlier words: resolved by fish, never run -----------------------------
# Each row: command line, then the arguments the program must receive after
# the request command, "|" separated ("" for the empty last word).

set -g x 'X Y'
set -g list one two
set -g name x
# A command with no blank in its call: a word that calls it is one word.
function pwn
    touch $sandbox/PWNED_pwn
end
mkfifo $work/fifo
set -l brace_bomb (string repeat -n 22 -- '{a,b}')
set -l long_quoted '"'(string repeat -n 1030 x)'"'
set -l word_cases \
    "vo 'a;touch PWNED1' " "a;touch PWNED1|" \
    "vo --filter 'size>10' " "--filter|size>10|" \
    "vo 'report (final).pdf' " "report (final).pdf|" \
    "vo 'my file' " "my file|" \
    'vo my\ file "a b" ' "my file|a b|" \
    'vo (touch PWNED2) ' "(touch PWNED2)|" \
    'vo $(touch PWNED3) ' '$(touch PWNED3)|' \
    'vo "$(touch PWNED4)" ' '"$(touch PWNED4)"|' \
    'vo --o=(touch PWNED5) ' "--o=(touch PWNED5)|" \
    'vo (echo \'a b\';touch PWNED6) z' "(echo 'a b';touch PWNED6)|z" \
    'vo "a$(touch PWNED7)b" ' '"a$(touch PWNED7)b"|' \
    'vo $list[(touch PWNED8)] ' '$list[(touch PWNED8)]|' \
    'vo {a,(touch PWNED9)} ' '{a,(touch PWNED9)}|' \
    'vo "$x" $x \'$x\' "pre $list post" ' 'X Y|X Y|$x|pre one two post|' \
    'vo $list $list[2] $nothing end ' 'one|two|two|end|' \
    'vo {b,c}d ~/f \~/g ' "bd|cd|$HOME/f|~/g|" \
    'vo files/al*.txt \'files/al*.txt\' ' 'files/alpha.txt|files/al*.txt|' \
    'vo >out a 2>&1 b <files/beta.log c ' 'a|b|c|' \
    'vo $ "$" ${x} "$x[1" ' '$|"$"|${x}|"$x[1"|' \
    'vo a[b c' 'a[b c' \
    'vo a\\ b\\\\ ' 'a b\\|' \
    "vo 'it''s' " "its|" \
    'vo completion \'my file\' "a b' 'completion|my file|"a b' \
    "vo completion 'my fi" "completion|'my fi" \
    'vo ~ ' "$HOME|" \
    'vo (pwn) a(pwn)b $(pwn) "$(pwn)" \'a\'(pwn) ' '(pwn)|a(pwn)b|$(pwn)|"$(pwn)"|\'a\'(pwn)|' \
    'vo {a,(pwn)} {a,"$(pwn)"} $list[(pwn)] $list[1](pwn) ' '{a,(pwn)}|{a,"$(pwn)"}|$list[(pwn)]|$list[1](pwn)|' \
    "vo a<$work/fifo " "a<$work/fifo|" \
    'vo a>PWNED10 a\;b ' 'a>PWNED10|a;b|' \
    'vo "a"\'b\'c\\ d{e,f}g ' 'abc deg|abc dfg|' \
    "vo $brace_bomb " "$brace_bomb|" \
    'vo {a,b}{c,d} $list$list {$list,x} {a,{b,c}} $$name ' '{a,b}{c,d}|$list$list|{$list,x}|{a,{b,c}}|$$name|' \
    'vo ~root/x files/** */alpha.txt files/al* ' '~root/x|files/**|*/alpha.txt|files/alpha.txt|' \
    "vo $long_quoted '$long_quoted' " "$long_quoted|'$long_quoted'|"
for i in (seq 1 2 (count $word_cases))
    set -l line $word_cases[$i]
    set -l want (string split -- '|' $word_cases[(math $i + 1)])
    reply ':4\n'
    set -l out (offers_all $line)
    expect "words: '$line' reaches the program as fish passes it" \
        (lines __complete $want) (sent_args)
    expect "words: '$line' prints nothing" "" "$out"
    no_markers "words: '$line'"
end

# The program is run by the first word as typed, also by a path with blanks.
mkdir -p "$work/my tools"
ln -s $fake_dir/vo "$work/my tools/vo"
reply ':4\n'
complete -C "'$work/my tools/vo' completion " >/dev/null
expect "words: a program path with blanks is run by that path" (lines __complete completion "") (sent_args)

# A function named like the program is what fish would run, so it is what
# completion runs; nothing typed is evaluated on the way.
function vo
    echo "function vo: $argv" >>$work/function.log
    $fake_dir/vo $argv
end
rm -f $work/function.log
reply 'alpha\n:4\n'
expect "words: a function named vo answers" alpha (offers_all "vo 'a;touch PWNED1' ")
expect "words: the function got the words once, as typed" "function vo: __complete a;touch PWNED1 " \
    (cat $work/function.log | string collect --allow-empty)
functions -e vo
no_markers "words: function vo"

# Long words made of each character that opens something, nested where it
# nests, and unclosed: a TAB comes back at once. Each runs in a fresh fish with a time
# bound.
for pair in '( )' '{ }' '{ ' '[ ' '[ ]' "' '" '" "' '$ $' '\\ \\' '~ ~' '* *' '{a,b} {a,b}'
    set -l half (string split ' ' -- $pair)
    set -l long (string repeat -n 8000 -- $half[1])(string repeat -n 8000 -- $half[2])
    rm -f $FAKE_VO_LOG
    env FAKE_VO_REPLY=(printf 'xylo\n:4\n' | string collect) \
        timeout 10 fish --no-config -c "source $script; complete -C \$argv[1]" "vo $long x" >$work/out 2>&1
    set -l code $status
    expect "long word of '$pair': answered, with nothing else printed" "xylo 0" \
        (cat $work/out | string collect --allow-empty)" $code"
    expect "long word of '$pair': the program ran once" 1 \
        (count (string match -- --end-- <$FAKE_VO_LOG))
end
no_markers "long words"

# Called on its own, the function that asks the program prints what it holds
# otherwise: the candidates, then the directive line.
function vo-print
    $fake_dir/vo $argv
end
complete -c vo-print -f -a '(__vo_perform_completion)'
reply 'alpha\tfirst\nbeta\n:010\n'
expect "printing: the candidates, then the directive line without leading zeros" \
    (lines :10 alpha\tfirst beta) (offers_all 'vo-print ')
complete -c vo-print -e
functions -e vo-print

# --- the directive line ------------------------------------------------------
# Each row: reply (printf %b escapes), command line, expected offers. A
# malformed directive counts as 0 and is never a candidate; an answer whose
# last line does not begin with ":" is all candidates.

set -l directive_cases \
    'apple\n:x[$(touch PWNED1)]\n' 'vo ' 'apple' \
    'host:a[$(touch PWNED2)]\n' 'vo ' 'host:a[$(touch PWNED2)]' \
    'host:9090\n' 'vo ' 'host:9090' \
    'zeta\nhost:9090\n' 'vo ' 'host:9090\nzeta' \
    'apple\n:abc def\n' 'vo ' 'apple' \
    'apple\n:4\r\n' 'vo ' 'apple' \
    'apple\n:4.6\n' 'vo ' 'apple' \
    'apple\n:-4\n' 'vo ' 'apple' \
    'apple\n:\n' 'vo ' 'apple' \
    'apple\n:1234567890\n' 'vo ' 'apple' \
    'zz\n:4.6\n' 'vo al' 'alpha.txt' \
    'zz\n:-4\n' 'vo al' 'alpha.txt' \
    'zz\n:+4\n' 'vo al' 'alpha.txt' \
    'zz\n: 4\n' 'vo al' 'alpha.txt' \
    'zz\n:4 \n' 'vo al' 'alpha.txt' \
    'zz\n:0\r:4\n' 'vo al' 'alpha.txt' \
    'a\rb\nc\r\n:4\n' 'vo ' 'a\rb\nc\r' \
    'zeta\nalpha\n:036\n' 'vo ' 'zeta\nalpha' \
    'zeta\nalpha\n:040\n' 'vo ' 'alpha.txt\nbeta.log' \
    'zeta\nalpha\n:100\n' 'vo ' 'zeta\nalpha' \
    'zz\n:64\n' 'vo al' 'alpha.txt' \
    'zeta\nalpha\n:999999999\n' 'vo ' 'alpha.txt\nbeta.log' \
    'zeta\nalpha\n:000000036\n' 'vo ' 'zeta\nalpha'
cd $sandbox/files
for i in (seq 1 3 (count $directive_cases))
    set -l answer $directive_cases[$i]
    set -l line $directive_cases[(math $i + 1)]
    set -l want (printf '%b' $directive_cases[(math $i + 2)] | string collect --allow-empty)
    reply $answer
    expect "directive: reply '$answer', line '$line'" $want (offers_all $line)
end
cd $sandbox
no_markers "directive cases"

# --- texts shown and inserted as the program gave them ----------------------

set -l literal \
    '$(touch PWNED1)'\t'(touch PWNED2) $HOME' \
    '%F{red}%B*'\t'%s %d %n \e[2J \\\\' \
    '~/x'\t'{a,b} [1] ; | &' \
    "it's\"q\""\t"\"it's\""
reply (string join \n -- $literal ':36' | string replace -a '\\' '\\\\' | string collect)
expect "texts: values and descriptions are offered exactly as answered" \
    (lines $literal) (offers_all 'vo ')
no_markers "texts"

# A description with control characters is shown in caret form (fish would
# leave it out); values keep theirs, exactly.
reply 'a\tred \e[31mx\e]0;T\a\tz\nb\x7f\tdel\x7f\nc\x01\tplain\n:36\n'
expect "texts: control characters of descriptions in caret form, values exact" \
    (lines a\t'red ^[[31mx^[]0;T^G^Iz' b\x7f\t'del^?' c\x01\tplain) (offers_all 'vo ')

# --- state of the user's shell ----------------------------------------------

function state
    pwd
    echo $dirprev
    echo $dirnext
    set -n | string match -v -r -- '^(_|history|status|pipestatus|CMD_DURATION|__vo_comp_results|__vo_comp_results_in_order)$'
end
set -l before (state | string collect)
reply 'alpha\nbeta\n:2\n'
complete -C 'vo al' >/dev/null
reply 'zeta\nalpha\n:36\n'
complete -C 'vo "$x" $list {a,b} ' >/dev/null
expect "state: folder, folder history and variable names are as before" $before (state | string collect)
set -q expanded; or set -q args; or set -q logging
and fail "state: a local of the script leaked"

# A user's universal variables of the script's names are neither used nor
# changed. fish --no-config keeps no universal variables, so this runs in a
# fish with the (empty) configuration of the test's HOME.
reply 'alpha\n:4\n'
set -l universal_out (fish -c "set -U __vo_held_directive 36 001001
    set -U __vo_comp_results stale-universal
    set -U __vo_comp_results_in_order stale-in-order
    source $script
    complete -C 'vo '; complete -C 'vo '
    set -x FAKE_VO_REPLY 'kept'\n':36'; complete -C 'vo '
    set -e -g __vo_comp_results __vo_comp_results_in_order
    set -S __vo_held_directive __vo_comp_results __vo_comp_results_in_order
    set -e -U __vo_held_directive __vo_comp_results __vo_comp_results_in_order" 2>&1 | string collect --allow-empty)
expect "universal: completion neither uses nor changes universals of the script's names" \
    (lines alpha alpha kept \
        '$__vo_held_directive: set in universal scope, unexported, with 2 elements' \
        '$__vo_held_directive[1]: |36|' \
        '$__vo_held_directive[2]: |001001|' \
        '$__vo_comp_results: set in universal scope, unexported, with 1 elements' \
        '$__vo_comp_results[1]: |stale-universal|' \
        '$__vo_comp_results_in_order: set in universal scope, unexported, with 1 elements' \
        '$__vo_comp_results_in_order[1]: |stale-in-order|') \
    $universal_out

# --- the debug file ------------------------------------------------------------
# Written only when it is a regular file or a new file in a folder that
# exists; anything else is skipped, without a word and without waiting.
# Each case runs in a fresh fish with a time bound, so a hang fails instead of
# stopping the test.

ln -s $work/fifo $work/fifo-link
mkdir -p $work/a-folder
touch $work/regular.log
ln -s $work/regular.log $work/regular-link
for target in $work/fifo $work/fifo-link $work/a-folder $work/missing/debug.log /dev/full $work/regular.log $work/regular-link $work/new.log
    env BASH_COMP_DEBUG_FILE=$target FAKE_VO_REPLY=(printf 'alpha\n:4\n' | string collect) \
        timeout 10 fish --no-config -c "source $script; complete -C 'vo '" >$work/out 2>&1
    set -l code $status
    set -l out (cat $work/out | string collect --allow-empty)
    expect "debug file $target: completion answers at once, with nothing else printed" "alpha 0" "$out $code"
end
for target in $work/regular.log $work/new.log
    string match -q -- 'Starting __vo_perform_completion' <$target
    or fail "debug file $target: the debug lines were not written"
end
test -p $work/fifo; and test -d $work/a-folder; and not test -e $work/missing
or fail "debug files: a skipped target was changed"

# --- settings that users have -------------------------------------------------

# LC_ALL=C: non-ASCII candidates are matched and a non-ASCII word reaches the
# program unchanged. (How fish prints such a candidate under that locale is its
# own business; the keystroke test checks what gets inserted.)
reply ''
printf 'café\tun café\ncafard\nzeta\n:4\n' >$work/c-reply
set -l c_out (env LC_ALL=C FAKE_VO_REPLY_FILE=$work/c-reply fish --no-config -c "source $script
    complete -C 'vo caf' | count; complete -C 'vo café ' | count" 2>&1 | string collect --allow-empty)
expect "LC_ALL=C: the word is matched against non-ASCII candidates" (lines 2 3) $c_out
expect "LC_ALL=C: a non-ASCII earlier word reaches the program unchanged" \
    (lines __complete caf __complete café "") (sent_args)

# qmark-noglob: "?" is a glob only without that feature, as fish runs words.
# Whether the feature is on by default depends on the version of fish.
cd $sandbox/files
for features in '' qmark-noglob
    reply ':4\n'
    fish --no-config --features "$features" -c "source $script; complete -C 'vo alph?.txt \'x\' '" >/dev/null 2>&1
    set -l want alpha.txt
    fish --no-config --features "$features" -c 'status test-feature qmark-noglob'; and set want 'alph?.txt'
    expect "features '$features': a word with '?' reaches the program as fish would pass it" \
        (lines __complete $want x "") (sent_args)
end
cd $sandbox

if test $failures -gt 0
    echo "fish safety: $failures failures" >&2
    exit 1
end
echo "fish safety: all cases passed"
