# fish completion for @@PROGRAM_FIELD@@ -*- shell-script -*-

# Appends its arguments as one line to the file named by BASH_COMP_DEBUG_FILE,
# when that variable is set. Only a regular file, or a new file in a folder
# that exists, is written: a FIFO with no reader would block the shell, and a
# folder or a device would print errors on the terminal.
function __@@SAFE_NAME@@_debug
    set -l file "$BASH_COMP_DEBUG_FILE"
    test -n "$file"; or return
    if test -f "$file"
        test -w "$file"; or return
    else if test -e "$file"; or test -L "$file"; or not test -d (path dirname -- "$file")
        return
    end
    begin
        echo "$argv" >>"$file"
    end 2>/dev/null
end

# Asks the program for the completions of the current command line and prints
# them, one per line, followed by the directive line. With the argument
# --hold it leaves them to __@@SAFE_NAME@@_prepare_completions instead, in
# globals, which spares printing and reading them again. The steps of a TAB:
# build the request, run it and read the answer here; apply the directive in
# __@@SAFE_NAME@@_prepare_completions; the entries at the end present the
# candidates.
function __@@SAFE_NAME@@_perform_completion
    # Debug lines cost a function call each: make them only when a debug file
    # is named.
    set -l logging $BASH_COMP_DEBUG_FILE
    set -q logging[1]; and __@@SAFE_NAME@@_debug "Starting __@@SAFE_NAME@@_perform_completion"

    # Build the request. The words before the one under the cursor, and that
    # word up to the cursor (empty after a blank), as typed. Splitting at blanks is how fish
    # splits a line without quotes, escapes, brackets or tabs, the common case.
    set -l line (commandline -pc)
    set -l args (string split -n -- ' ' $line)
    set -l lastArg ""
    if not string match -q -- '* ' $line
        set lastArg $args[-1]
        set -e args[-1]
    end

    # Any character that fish treats specially, or a line of several lines,
    # needs the full split. Skipping it for other lines takes `vo completion ⇥`
    # from 2.1 to 1.3-1.4 times the floor (bench/tab-fish.sh, 41 presses, with
    # VO_BENCH_FISH_SCRIPT naming a copy whose test is `true`).
    if string match -qr -- '[\\\\\'"$~*?{}%()\[\]<>;&|\t]' $line; or set -q line[2]
        __@@SAFE_NAME@@_expand_words
    end

    if set -q logging[1]
        __@@SAFE_NAME@@_debug "args: $args"
        set -l escapedLast (string escape -- $lastArg)
        __@@SAFE_NAME@@_debug "last arg: $escapedLast"
        __@@SAFE_NAME@@_debug "Calling @@ACTIVE_HELP_VAR@@=0 $args[1] @@REQUEST_COMMAND@@ $args[2..-1] $escapedLast"
    end

    # Run it. fish shows no active help, so the program is told to leave it
    # out. The words are passed as they are, never evaluated again.
    set -l results (@@ACTIVE_HELP_VAR@@=0 $args[1] @@REQUEST_COMMAND@@ $args[2..-1] $lastArg 2>/dev/null)

    # Read the answer. fish splits it at line feeds only, so a CR stays in its
    # line. Blank lines after the directive line would hide it: drop them.
    if not string match -q -- ':*' "$results[-1]"
        while set -q results[1]; and string match -qr -- '^\s*$' $results[-1]
            set -e results[-1]
        end
    end

    # The last line is the directive line only when it begins with ":". Its
    # directive is a decimal number of up to nine digits; anything else there
    # counts as 0. An answer without that line is all candidates.
    # Leading zeros are dropped, so that each directive has one spelling (010
    # is ten, not octal eight).
    set -l directiveLine
    if string match -qr -- '^:(?=[0-9]{1,9}$)0*(?<directive>[0-9]+)$' "$results[-1]"
        set directiveLine :$directive
        set -e results[-1]
    else if set -q results[1]
        set directive 0
        set directiveLine :0
        string match -q -- ':*' $results[-1]; and set -e results[-1]
    end

    # fish leaves out a description that holds a control character; one
    # scan of all lines joined finds one.
    string match -qr -- '[\x01-\x08\x0a-\x1f\x7f]' "$results"; and __@@SAFE_NAME@@_show_controls

    # fish matches candidates against the whole word, so when a flag's value
    # is completed in the same word as the flag (--name=value), each candidate
    # must carry the flag and "=" in front.
    set -l flagPrefix ""
    if string match -q -- '*=*' $lastArg
        set flagPrefix (string match -r -- '-.*=' (string escape -- $lastArg))
    end

    if set -q logging[1]
        __@@SAFE_NAME@@_debug "Comps: $results"
        __@@SAFE_NAME@@_debug "DirectiveLine: $directiveLine"
        __@@SAFE_NAME@@_debug "flagPrefix: $flagPrefix"
    end

    # Hand the answer over: printed, or held for the directive's step. An
    # empty answer hands over nothing.
    set -q directiveLine[1]; or return
    test -n "$flagPrefix"; and set results "$flagPrefix"$results
    if test "$argv[1]" = --hold
        set --global __@@SAFE_NAME@@_comp_results $results
        # The directive's number and its bits, lowest first, looked up in the
        # spellings that the script makes when it is loaded. No bit above
        # KeepOrder exists, so a larger directive counts modulo 64.
        set -l value $directive
        test $value -ge 64; and set value (math "bitand($value, 63)")
        set -l bits 000000
        test $value -gt 0; and set bits $__@@SAFE_NAME@@_directive_spellings[$value]
        set --global __@@SAFE_NAME@@_held_directive $directive $bits
    else
        printf "%s\n" $results $directiveLine
    end
end

# Sets args and lastArg of its caller to the words before the cursor, as fish
# would pass them to the program, and the word under the cursor as typed.
# fish removes quotes and expands variables, braces, globs and ~ in the words
# before the program sees them; so does this, word by word, through fish
# itself, but only where that runs nothing and stays small. Any other word,
# such as one with a command substitution, goes to the program as typed.
function __@@SAFE_NAME@@_expand_words --no-scope-shadowing
    # A line of more than 1024 characters keeps the caller's split at blanks,
    # all words as typed: splitting deeply nested brackets costs time that
    # grows with the square of their depth.
    set -l whole (commandline -pc | string collect)
    string match -qr -- '^[\s\S]{1025}' $whole; and return

    # Splitting as fish splits: quotes, escapes, (...), {...} and [...] keep a
    # word whole, blanks and all, and an unclosed one runs to the end. Every
    # part is possessive and starts with its own character, so the scan never
    # backtracks: it is linear in the length of the line.
    set -l escape '\\\\[\s\S]?'
    set -l squote '\'(?:[^\'\\\\]++|\\\\[\s\S]?)*+\'?'
    set -l dquote '"(?:[^"\\\\$]++|\\\\[\s\S]?|\$(?&subst)|\$)*+"?'
    set -l subst '\((?:[^()\'"\\\\]++|(?&escape)|(?&squote)|(?&dquote)|(?&subst))*+\)?'
    set -l nested '(?&escape)|(?&squote)|(?&dquote)|(?&subst)|(?&brace)|(?&index)'
    set -l brace '\{(?:[^{}(\[\'"\\\\]++|'$nested')*+\}?'
    set -l index '\[(?:[^\[\]{(\'"\\\\]++|'$nested')*+\]?'
    set -l word '(?:[^\s\'"\\\\(){}\[]++|'$nested'|[)}\]])++'
    set -l split "(?(DEFINE)(?<escape>$escape)(?<squote>$squote)(?<dquote>$dquote)(?<subst>$subst)(?<brace>$brace)(?<index>$index))$word"

    # A word that fish may expand here: bare characters, escapes and closed
    # quotes, with at most one part that makes a list, a variable with plain
    # indexes or a brace group; two such parts multiply ({a,b} 22 times makes
    # four million words). Kept out: command substitutions, redirections and
    # separators; variables named by a variable's value ($$name); ~user,
    # which asks the user database; and ** and wildcards before a slash,
    # which walk folder trees.
    set -l bare '[^\s\'"\\\\$(){}\[\];&|<>]++'
    set -l escaped '\\\\[\s\S]'
    set -l squoted '\'(?:[^\'\\\\]++|\\\\[\s\S])*+\''
    set -l variable '\$\w++(?:\[-?[0-9]++(?:(?:\.\.| ++)-?[0-9]*+)*+\])*+(?!\[)'
    set -l dquoted '"(?:[^"\\\\$]++|(?&escaped)|(?&variable))*+"'
    set -l text '(?:'$bare'|(?&escaped)|(?&squoted)|(?&dquoted))'
    set -l braced '\{(?:[^\'"\\\\$(){}\[\];&|<>]++|(?&escaped)|(?&squoted)|(?&dquoted))*+\}'
    set -l bounds '(?!~[^/])(?![\s\S]*\*\*)(?![^*?]*+[*?][\s\S]*/)'
    set -l safe "^(?(DEFINE)(?<escaped>$escaped)(?<squoted>$squoted)(?<variable>$variable)(?<dquoted>$dquoted))$bounds$text*+(?:(?:(?&variable)|$braced)$text*+)?\\z"

    # A redirection is not an argument; one without its target attached
    # takes the next word as its target, unless it names a file descriptor.
    set -l redirection '^(?:[0-9]*+(?:<|>>?)|&>>?)'

    set -l typed (string match -ra -- $split $whole)
    set lastArg (commandline -ct | string collect)
    test -n "$lastArg"; and set -e typed[-1]
    set args
    set -l skipTarget 0
    for word in $typed
        if test $skipTarget = 1
            set skipTarget 0
        else if string match -qr -- $redirection $word
            string match -qr -- $redirection'[?|]?\z' $word; and set skipTarget 1
        else if string match -qr -- $safe $word
            eval "set -f -- expanded $word"
            set -a args $expanded
        else
            set -a args $word
        end
    end
end

# Shows each control character in the descriptions of its caller's results
# in caret form (ESC as ^[, DEL as ^?): fish leaves out a description that
# holds one, and it could be an escape sequence from the program. Values stay
# as they are; fish shows theirs as control pictures. (A TAB after the first
# in a description is left alone.)
function __@@SAFE_NAME@@_show_controls --no-scope-shadowing
    set -l control '[\x01-\x1f\x7f]'
    set -l carets 'ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_'
    set -l shown
    for result in $results
        if string match -qr -- '^(?<value>[^\t]*+)\t(?<description>.*'$control'.*)$' $result
            for char in (string match -ar -- $control $description)
                set -l caret '?'
                set -l code (printf '%d' "'$char")
                test $code -lt 32; and set caret (string sub -s $code -l 1 -- $carets)
                set description (string replace -a -- $char "^$caret" $description)
            end
            set result $value\t$description
        end
        set -a shown $result
    end
    set results $shown
end

# Applies the directive, and puts the candidates where the two entries at
# the end take them from: __@@SAFE_NAME@@_comp_results for fish to sort, or
# __@@SAFE_NAME@@_comp_results_in_order to keep the program's order. Returns 0
# to offer them, 1 to let fish complete file names instead. Both entries have
# this function alone as their condition: fish runs a condition once per
# attempt and reuses its status for every entry that has it, so one TAB runs
# the program once and holds nothing afterwards but the candidates.
function __@@SAFE_NAME@@_prepare_completions
    set -l logging $BASH_COMP_DEBUG_FILE
    if set -q logging[1]
        __@@SAFE_NAME@@_debug ""
        __@@SAFE_NAME@@_debug "========= starting completion logic =========="
    end

    # Set, not erased: a universal variable of the same name would show
    # through an erased global.
    set --global __@@SAFE_NAME@@_comp_results_in_order
    set --erase --global __@@SAFE_NAME@@_comp_results __@@SAFE_NAME@@_held_directive
    __@@SAFE_NAME@@_perform_completion --hold
    if not set -q -g __@@SAFE_NAME@@_held_directive[1]
        set -q logging[1]; and __@@SAFE_NAME@@_debug "No completion, probably due to a failure"
        return 1
    end

    # The directive's number, then one named digit for each of its bits.
    set -l directive $__@@SAFE_NAME@@_held_directive
    set --erase --global __@@SAFE_NAME@@_held_directive
    if set -q logging[1]
        __@@SAFE_NAME@@_debug "Completions are: $__@@SAFE_NAME@@_comp_results"
        __@@SAFE_NAME@@_debug "Directive is: $directive[1]"
    end
    string match -qr -- '^(?<compErr>.)(?<nospace>.)(?<nofiles>.)(?<filefilter>.)(?<dirfilter>.)(?<keeporder>.)$' $directive[2]

    if test $compErr = 1
        set -q logging[1]; and __@@SAFE_NAME@@_debug "Received error directive: aborting."
        return 1
    end

    # fish cannot filter file names by extension or keep only directories
    # here, so it completes all file names.
    if test $filefilter = 1; or test $dirfilter = 1
        set -q logging[1]; and __@@SAFE_NAME@@_debug "File extension filtering or directory filtering not supported"
        return 1
    end

    set -q logging[1]; and __@@SAFE_NAME@@_debug "nospace: $nospace, nofiles: $nofiles"
    # Both the no-space trick and the fall-back to file names depend on how
    # many candidates begin with the word; without candidates, none does.
    if test $nospace = 1; or test $nofiles = 0
        set -q __@@SAFE_NAME@@_comp_results[1]; and __@@SAFE_NAME@@_match_typed_word
        if not set -q __@@SAFE_NAME@@_comp_results[1]; and test $nofiles = 0
            set -q logging[1]; and __@@SAFE_NAME@@_debug "Requesting file completion"
            return 1
        end
    end

    string match -q -- '~*' $__@@SAFE_NAME@@_comp_results[1]; and __@@SAFE_NAME@@_guard_tilde

    if test $keeporder = 1
        set -q logging[1]; and __@@SAFE_NAME@@_debug "This does require order preservation"
        set --global __@@SAFE_NAME@@_comp_results_in_order $__@@SAFE_NAME@@_comp_results
        set --global __@@SAFE_NAME@@_comp_results
    end
    return 0
end

# Keeps the candidates that begin with the word under the cursor, and for
# NoSpace turns a lone candidate into two that fish completes without a
# blank. Uses the named bits of its caller.
function __@@SAFE_NAME@@_match_typed_word --no-scope-shadowing
    # The whole word, also the part behind the cursor, as fish matches it:
    # without its quotes and escapes. A word that does not unescape (a
    # trailing backslash) or that holds a line feed is not filtered.
    set -l prefix
    commandline -t | read prefix
    test -n "$prefix"; and set prefix (string unescape -- $prefix | string escape --style=regex)
    set -q prefix[2]; and set prefix
    set -q logging[1]; and __@@SAFE_NAME@@_debug "prefix: $prefix"

    # Every candidate begins with the empty word: no filter then.
    if test -n "$prefix"
        set --global __@@SAFE_NAME@@_comp_results (string match -r -- "^$prefix.*" $__@@SAFE_NAME@@_comp_results)
    end
    if set -q logging[1]
        __@@SAFE_NAME@@_debug "Filtered completions are: $__@@SAFE_NAME@@_comp_results"
        set -l numComps (count $__@@SAFE_NAME@@_comp_results)
        __@@SAFE_NAME@@_debug "numComps: $numComps"
    end

    if set -q __@@SAFE_NAME@@_comp_results[1]; and not set -q __@@SAFE_NAME@@_comp_results[2]; and test $nospace = 1
        # fish adds a blank after a single completion unless it ends in
        # one of "@=/:.,". Otherwise offer the value and the value with a
        # "." behind it: fish inserts their common part and no blank.
        set -l split (string split --max 1 \t -- $__@@SAFE_NAME@@_comp_results[1])
        if not string match -r -q -- '[@=/:.,]$' $split[1]
            set -q logging[1]; and __@@SAFE_NAME@@_debug "Adding second completion to perform nospace directive"
            set --global __@@SAFE_NAME@@_comp_results $split[1] $split[1].
            set -q logging[1]; and __@@SAFE_NAME@@_debug "Completions are now: $__@@SAFE_NAME@@_comp_results"
        end
    end
end

# fish inserts a value's leading ~ bare, so the line would run a home folder
# in place of the value, and no spelling of the value avoids that; inside a
# quote that the user typed first it is inserted as it is. So when the word
# is empty and every candidate begins with ~, a hint with an empty value is
# offered beside them: fish then lists them and inserts nothing by itself.
function __@@SAFE_NAME@@_guard_tilde
    string match -qv -- '~*' $__@@SAFE_NAME@@_comp_results; and return
    commandline -ct | read -l word
    test -n "$word"; and return
    set --global --append __@@SAFE_NAME@@_comp_results \t"type ' first: fish expands a leading ~"
end

# Element N of this list spells the directive N in binary, lowest bit first
# (Error, NoSpace, NoFileComp, FilterFileExt, FilterDirs, KeepOrder): fish's
# brace expansion writes the spellings of 0 to 63 in that order, and the one
# of 0 is dropped, as fish counts elements from 1. A lookup takes a few
# microseconds; a command substitution of math took 0.2 to 0.4 ms a TAB here
# (fish --profile), a tenth of the floor's whole TAB.
set --global __@@SAFE_NAME@@_directive_spellings {0,1}{0,1}{0,1}{0,1}{0,1}{0,1}
set --erase --global __@@SAFE_NAME@@_directive_spellings[1]

# fish loads a command's completions only when they are first needed. Have it
# load whatever it holds for the program now, so that the next statement
# removes those too; the blank asks for the arguments, not the command name.
if type -q "@@PROGRAM@@"
    complete --do-complete "@@PROGRAM@@ " > /dev/null 2>&1
end

# This script takes over all completion of the program.
complete -c @@PROGRAM@@ -e

# Present the candidates: sorted by fish, or in the program's order with -k.
complete -c @@PROGRAM@@ -n '__@@SAFE_NAME@@_prepare_completions' -f -a '$__@@SAFE_NAME@@_comp_results'
complete -c @@PROGRAM@@ -n '__@@SAFE_NAME@@_prepare_completions' -f -k -a '$__@@SAFE_NAME@@_comp_results_in_order'
