# Completion through the script that `vo completion fish` writes, asked for
# the way fish's own machinery asks (complete -C), against the built vo and
# against the canned-answer fixture.
#   fish --no-config complete.fish VO_BINARY FAKE_DIR WORK_DIR
# Run it through clean_env.sh, which gives it a clean environment.

set -g vo_binary $argv[1]
set -g fake_dir $argv[2]
set -g work $argv[3]
set -g base_path $PATH
source (status dirname)/lib.fish

# The built program under the name vo, alone in its folder.
mkdir -p $work/real
ln -s $vo_binary $work/real/vo
# A folder of known file names, for the cases that fall back to them.
mkdir -p $work/files/sub
touch $work/files/alpha.txt $work/files/beta.log
set -g all_files alpha.txt beta.log sub/
# The fixture behind a wrapper that notes the active-help variable it sees.
mkdir -p $work/envbin
printf '#!/bin/sh\necho "VO_ACTIVE_HELP=${VO_ACTIVE_HELP-unset}" >> "%s"\nexec "%s" "$@"\n' \
    $work/env.log $fake_dir/vo >$work/envbin/vo
chmod +x $work/envbin/vo

set -gx FAKE_VO_LOG $work/args.log
set -g script $work/vo.fish
$vo_binary completion fish >$script
or begin
    echo "FAIL: vo completion fish did not run" >&2
    exit 1
end

# What fish offers for a command line, one "value<TAB>description" a line.
function offers -a line
    complete -C $line | string collect --allow-empty
end

function log_text
    cat $FAKE_VO_LOG 2>/dev/null | string collect --allow-empty
end

function runs
    count (string match -- --end-- <$FAKE_VO_LOG 2>/dev/null)
end

function use_real
    set -gx PATH $work/real $base_path
end

# use_fake REPLY: the fixture first on PATH, answering REPLY (printf %b
# escapes), with an empty argument log.
function use_fake -a reply
    set -gx PATH $fake_dir $base_path
    set -gx FAKE_VO_REPLY (printf '%b' $reply | string collect --no-trim-newlines --allow-empty)
    rm -f $FAKE_VO_LOG
end

set -g bash_desc bash\t"Generate the autocompletion script for bash"
set -g fish_desc fish\t"Generate the autocompletion script for fish"
set -g pwsh_desc powershell\t"Generate the autocompletion script for powershell"
set -g zsh_desc zsh\t"Generate the autocompletion script for zsh"

# --- the real command tree, script loaded as a user loads it ---------------
# These cases stay on vo's tree because they quote vo's own answers; nimbus.fish drives a tree with children.

use_real
vo completion fish | source
expect "real: 'vo completion ' offers the four shells with descriptions" \
    (lines $bash_desc $fish_desc $pwsh_desc $zsh_desc) (offers 'vo completion ')
expect "real: 'vo completion f' offers fish" (lines $fish_desc) (offers 'vo completion f')
expect "real: 'vo completion bash -' offers the flags" \
    (lines -h\t"help for bash" --help\t"help for bash" --no-descriptions\t"disable completion descriptions") \
    (offers 'vo completion bash -')
expect "real: 'vo completion bash --no-descriptions -' leaves out the flag given" \
    (lines -h\t"help for bash" --help\t"help for bash") (offers 'vo completion bash --no-descriptions -')
cd $work/files
expect "real: 'vo completion bash ' offers nothing, not even file names" \
    "" (offers 'vo completion bash ')
expect "real: 'vo ' (directive 0) falls back to file names" \
    (lines $all_files) (offers 'vo ')
cd $work

vo completion fish --no-descriptions | source
expect "real, --no-descriptions script: 'vo completion ' offers the shells without descriptions" \
    (lines bash fish powershell zsh) (offers 'vo completion ')
expect "real, --no-descriptions script: 'vo completion bash -' offers the flags without descriptions" \
    (lines -h --help --no-descriptions) (offers 'vo completion bash -')

# Loading again replaces everything: one set of entries, descriptions back.
vo completion fish | source
vo completion fish | source
expect "loading the script twice leaves one set of entries" \
    (lines "complete -k --no-files vo -a '\$__vo_comp_results_in_order' -n __vo_prepare_completions" \
        "complete --no-files vo -a '\$__vo_comp_results' -n __vo_prepare_completions") \
    (complete -c vo | string collect --allow-empty)
expect "real: descriptions are back after loading the script with descriptions" \
    (lines $fish_desc) (offers 'vo completion f')

# --- the first loading statement, in fresh fish processes ------------------

# An autoloadable vo.fish whose entries would leak in.
mkdir -p $work/leak
echo "complete -c vo -f -a leaked -d 'from an old completion file'" >$work/leak/vo.fish
set -l fresh fish --no-config -c
expect "control: the autoloadable file offers its entry when nothing removes it" \
    leaked\t"from an old completion file" \
    (env PATH=$work/real:$base_path $fresh "set fish_complete_path $work/leak; complete -C 'vo completion '" | string collect --allow-empty)
expect "loading the script removes the entries of an autoloadable vo.fish" \
    (lines $bash_desc $fish_desc $pwsh_desc $zsh_desc "complete entries: 2") \
    (env PATH=$work/real:$base_path $fresh "set fish_complete_path $work/leak; source $script
        complete -C 'vo completion '; echo complete entries: (count (complete -c vo))" | string collect --allow-empty)
expect "loading the script without vo on PATH is silent and still registers the entries" \
    (lines "complete entries: 2") \
    (env PATH=$base_path $fresh "type -q vo; and echo vo is on PATH
        set fish_complete_path $work/leak; source $script
        echo complete entries: (count (complete -c vo))" 2>&1 | string collect --allow-empty)
mkdir -p $work/autoload
cp $script $work/autoload/vo.fish
expect "the script works when fish autoloads it as vo.fish" \
    (lines $fish_desc "complete entries: 2") \
    (env PATH=$work/real:$base_path $fresh "set fish_complete_path $work/autoload
        complete -C 'vo completion f'; echo complete entries: (count (complete -c vo))" 2>&1 | string collect --allow-empty)

# --- the per-attempt answer cache ------------------------------------------

for directive in 4 36
    use_fake "alpha\nbeta\n:$directive\n"
    offers 'vo ' >/dev/null
    expect "cache, directive $directive: one attempt runs vo once" 1 (runs)
    set -q __vo_held_directive
    and fail "cache, directive $directive: the held answer outlived the attempt" \
        "__vo_held_directive = $__vo_held_directive"
    offers 'vo ' >/dev/null
    expect "cache, directive $directive: the next attempt runs vo again" 2 (runs)
end
# Both entries share one condition, which fish runs once an attempt: an
# empty answer, too, runs vo once.
for reply in "" "\n \n\n"
    use_fake $reply
    offers 'vo ' >/dev/null
    expect "cache: an empty answer (reply '$reply') runs vo once" 1 (runs)
end

# --- the request sent to the program ---------------------------------------

use_fake ':4\n'
offers 'vo ' >/dev/null
expect "request: 'vo ' sends one empty last argument" \
    (lines 'arg[0]=__complete' 'arg[1]=' --end--) (log_text)
use_fake ':4\n'
offers 'vo a ' >/dev/null
expect "request: 'vo a ' sends the earlier word and one empty last argument" \
    (lines 'arg[0]=__complete' 'arg[1]=a' 'arg[2]=' --end--) (log_text)
use_fake ':4\n'
offers 'vo completion bash --no' >/dev/null
expect "request: the words typed so far, the current one last" \
    (lines 'arg[0]=__complete' 'arg[1]=completion' 'arg[2]=bash' 'arg[3]=--no' --end--) (log_text)
use_fake ':4\n'
offers 'vo --colour=r' >/dev/null
expect "request: a --flag= word reaches the program whole" \
    (lines 'arg[0]=__complete' 'arg[1]=--colour=r' --end--) (log_text)

use_fake ':4\n'
rm -f $work/env.log
set -gx PATH $work/envbin $base_path
offers 'vo ' >/dev/null
expect "request: VO_ACTIVE_HELP=0 is set for the call of vo" VO_ACTIVE_HELP=0 (cat $work/env.log | string collect --allow-empty)
set -q VO_ACTIVE_HELP
and fail "request: VO_ACTIVE_HELP is left set in fish after the call" "VO_ACTIVE_HELP=$VO_ACTIVE_HELP"

use_fake 'alpha\n:4\n'
expect "the fixture's noise on standard error never reaches fish's output" \
    alpha (complete -C 'vo ' 2>&1 | string collect --allow-empty)

$vo_binary completion fish --no-descriptions | source
use_fake ':4\n'
offers 'vo ' >/dev/null
expect "request: the --no-descriptions script asks with __completeNoDesc" \
    (lines 'arg[0]=__completeNoDesc' 'arg[1]=' --end--) (log_text)
source $script

# --- directives, through the fixture ---------------------------------------
# Each row: name, reply (printf %b escapes), command line, expected offers
# (printf %b escapes, one per line). Cases that may fall back to file names
# run in the folder of known files.

set -l cases \
    "KeepOrder keeps the program's order" 'zeta\nalpha\nmid\n:36\n' 'vo ' 'zeta\nalpha\nmid' \
    "without KeepOrder fish sorts" 'zeta\nalpha\nmid\n:4\n' 'vo ' 'alpha\nmid\nzeta' \
    "KeepOrder with filtering (NoSpace) keeps the order" 'zulu\nzeta\nalpha\n:38\n' 'vo z' 'zulu\nzeta' \
    "NoSpace, one candidate: the value and the value with a dot, no description" 'value\tthe value\n:2\n' 'vo v' 'value\nvalue.' \
    "NoSpace counts only the candidates that begin with the word" 'value\tthe value\nother\n:2\n' 'vo v' 'value\nvalue.' \
    "NoSpace, two candidates: both, as they are" 'alpha\tfirst\nalps\n:2\n' 'vo al' 'alpha\tfirst\nalps' \
    "NoSpace, value ending in @ is given alone" 'user@\tan address\n:2\n' 'vo u' 'user@\tan address' \
    "NoSpace, value ending in = is given alone" 'key=\n:2\n' 'vo k' 'key=' \
    "NoSpace, value ending in / is given alone" 'dir/\n:2\n' 'vo d' 'dir/' \
    "NoSpace, value ending in : is given alone" 'host:\n:2\n' 'vo h' 'host:' \
    "NoSpace, value ending in . is given alone" 'name.\n:2\n' 'vo n' 'name.' \
    "NoSpace, value ending in , is given alone" 'a,\n:2\n' 'vo a' 'a,' \
    "NoSpace, value ending in another sign gets the dot trick" 'x-\n:2\n' 'vo x' 'x-\nx-.' \
    "NoSpace and NoFileComp, one candidate: the dot trick" 'value\n:6\n' 'vo v' 'value\nvalue.' \
    "NoSpace and NoFileComp, no candidate: nothing, no file names" 'zz\n:6\n' 'vo al' '' \
    "NoSpace, no candidate: file names" 'zz\n:2\n' 'vo al' 'alpha.txt' \
    "NoFileComp, no candidate: nothing, no file names" ':4\n' 'vo ' '' \
    "NoFileComp: fish matches the unfiltered candidates itself" 'alpha\nbeta\n:4\n' 'vo al' 'alpha' \
    "NoFileComp, no candidate for the word: nothing, no file names" 'zz\n:4\n' 'vo al' '' \
    "directive 0, no candidate for the word: file names" 'zz\n:0\n' 'vo al' 'alpha.txt' \
    "directive 0, a candidate for the word: only the candidate" 'alpha\tfirst\n:0\n' 'vo al' 'alpha\tfirst' \
    "directive 0, empty word: the candidates, no file names" 'zz\n:0\n' 'vo ' 'zz' \
    "empty answer: file names" '' 'vo ' 'alpha.txt\nbeta.log\nsub/' \
    "Error: file names, not the candidates" 'alpha\n:1\n' 'vo ' 'alpha.txt\nbeta.log\nsub/' \
    "Error with NoFileComp: still file names" 'alpha\n:5\n' 'vo ' 'alpha.txt\nbeta.log\nsub/' \
    "FilterFileExt: all file names, unfiltered" 'txt\n:8\n' 'vo ' 'alpha.txt\nbeta.log\nsub/' \
    "FilterDirs: all file names, not only folders" 'sub\n:16\n' 'vo ' 'alpha.txt\nbeta.log\nsub/' \
    "FilterFileExt with NoFileComp: file names" 'txt\n:12\n' 'vo ' 'alpha.txt\nbeta.log\nsub/' \
    "blank lines after the directive are ignored (KeepOrder seen)" 'beta\nalpha\n:36\n\n  \n\t\n' 'vo ' 'beta\nalpha' \
    "blank lines after the directive are ignored (NoFileComp seen)" ':4\n\n \n' 'vo ' '' \
    "--flag= word: candidates carry the flag prefix" 'red\tthe colour red\ngreen\n:4\n' 'vo --colour=' '--colour=green\n--colour=red\tthe colour red' \
    "--flag= word with NoSpace: prefix, filter and dot trick" 'red\ngreen\n:2\n' 'vo --colour=r' '--colour=red\n--colour=red.' \
    "-x= word: candidates carry the short flag prefix" 'red\n:4\n' 'vo -c=' '-c=red' \
    "a flag word before the value word adds no prefix" 'red\n:4\n' 'vo --colour r' 'red' \
    "directive 0, a word begun with a quote: matched without the quote" 'apple\nbanana\n:0\n' "vo 'ap" 'apple' \
    "NoSpace, a word with an escape: matched unescaped" 'a b1\n:2\n' 'vo a\\ b' 'a b1\na b1.' \
    "values beginning with ~, empty word: listed beside a hint" '~root/x\tthe value\n~\n:36\n' 'vo ' '~root/x\tthe value\n~\n\ttype \' first: fish expands a leading ~' \
    "a value beginning with ~ after a quote: no hint" '~root/x\n:4\n' "vo '" '~root/x' \
    "a value without ~ beside one with it: no hint" '~a\nb\n:4\n' 'vo ' 'b\n~a'

cd $work/files
for i in (seq 1 4 (count $cases))
    set -l name $cases[$i]
    set -l reply $cases[(math $i + 1)]
    set -l line $cases[(math $i + 2)]
    set -l expected (printf '%b' $cases[(math $i + 3)] | string collect --allow-empty)
    use_fake $reply
    expect "fake: $name [reply '$reply', line '$line']" "$expected" (offers $line)
end
cd $work

# --- debug lines ------------------------------------------------------------

set -gx BASH_COMP_DEBUG_FILE $work/debug.log
use_fake 'alpha\tfirst\nbeta\n:2\n'
offers 'vo al' >/dev/null
expect "debug: the lines of one attempt (NoSpace, one candidate left)" \
    (lines "" \
        "========= starting completion logic ==========" \
        "Starting __vo_perform_completion" \
        "args: vo" \
        "last arg: al" \
        "Calling VO_ACTIVE_HELP=0 vo __complete  al" \
        "Comps: alpha"\t"first beta" \
        "DirectiveLine: :2" \
        "flagPrefix: " \
        "Completions are: alpha"\t"first beta" \
        "Directive is: 2" \
        "nospace: 1, nofiles: 0" \
        "prefix: al" \
        "Filtered completions are: alpha"\t"first" \
        "numComps: 1" \
        "Adding second completion to perform nospace directive" \
        "Completions are now: alpha alpha.") \
    (cat $BASH_COMP_DEBUG_FILE | string collect --allow-empty)

# Further paths: the lines that show which way the script went.
set -l debug_cases \
    'zeta\nalpha\n:36\n' 'vo ' "This does require order preservation" \
    '' 'vo ' "No completion, probably due to a failure" \
    'alpha\n:1\n' 'vo ' "Received error directive: aborting." \
    'txt\n:8\n' 'vo ' "File extension filtering or directory filtering not supported" \
    'zz\n:0\n' 'vo al' "Requesting file completion" \
    'red\n:4\n' 'vo --colour=' "flagPrefix: --colour=" \
    'red\n:4\n' 'vo --colour=' "nospace: 0, nofiles: 1"
for i in (seq 1 3 (count $debug_cases))
    set -l reply $debug_cases[$i]
    set -l line $debug_cases[(math $i + 1)]
    set -l wanted $debug_cases[(math $i + 2)]
    use_fake $reply
    rm -f $BASH_COMP_DEBUG_FILE
    offers $line >/dev/null
    set -g checks (math $checks + 1)
    contains -- $wanted (cat $BASH_COMP_DEBUG_FILE)
    or fail "debug: no line '$wanted' [reply '$reply', line '$line']" \
        (cat $BASH_COMP_DEBUG_FILE)
end
set -e BASH_COMP_DEBUG_FILE

if test $failures -gt 0
    echo "fish completion: $failures of $checks checks failed" >&2
    exit 1
end
echo "fish completion: all $checks checks passed"
