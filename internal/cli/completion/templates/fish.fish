# fish completion for @@PROGRAM_FIELD@@ -*- shell-script -*-

# Appends its arguments as one line to the file named by BASH_COMP_DEBUG_FILE,
# when that variable is set.
function __@@SAFE_NAME@@_debug
    set -l file "$BASH_COMP_DEBUG_FILE"
    if test -n "$file"
        echo "$argv" >> $file
    end
end

# Asks the program for the completions of the current command line and prints
# them, one per line, followed by the directive line.
function __@@SAFE_NAME@@_perform_completion
    __@@SAFE_NAME@@_debug "Starting __@@SAFE_NAME@@_perform_completion"

    # The words before the one under the cursor, as fish splits them.
    set -l args (commandline -opc)
    # The word under the cursor, up to the cursor, escaped so that it stays one
    # word (an empty one after a blank) when the request is evaluated.
    set -l lastArg (string escape -- (commandline -ct))

    __@@SAFE_NAME@@_debug "args: $args"
    __@@SAFE_NAME@@_debug "last arg: $lastArg"

    # fish shows no active help, so the program is told to leave it out.
    set -l requestComp "@@ACTIVE_HELP_VAR@@=0 $args[1] @@REQUEST_COMMAND@@ $args[2..-1] $lastArg"

    __@@SAFE_NAME@@_debug "Calling $requestComp"
    set -l results (eval $requestComp 2> /dev/null)

    # Blank lines after the directive line would hide it: drop them.
    for line in $results[-1..1]
        if test (string trim -- $line) = ""
            set results $results[1..-2]
        else
            break
        end
    end

    set -l comps $results[1..-2]
    set -l directiveLine $results[-1]

    # fish matches candidates against the whole word, so when a flag's value
    # is completed in the same word as the flag (--name=value), each candidate
    # must carry the flag and "=" in front.
    set -l flagPrefix (string match -r -- '-.*=' "$lastArg")

    __@@SAFE_NAME@@_debug "Comps: $comps"
    __@@SAFE_NAME@@_debug "DirectiveLine: $directiveLine"
    __@@SAFE_NAME@@_debug "flagPrefix: $flagPrefix"

    for comp in $comps
        printf "%s%s\n" "$flagPrefix" "$comp"
    end

    printf "%s\n" "$directiveLine"
end

# Runs the program at most once per completion attempt: the answer is kept in
# a global variable until the clearing entry removes it. An empty answer is
# not kept. Returns 0 when an answer is held.
function __@@SAFE_NAME@@_perform_completion_once
    __@@SAFE_NAME@@_debug "Starting __@@SAFE_NAME@@_perform_completion_once"

    if test -n "$__@@SAFE_NAME@@_perform_completion_once_result"
        __@@SAFE_NAME@@_debug "Seems like a valid result already exists, skipping __@@SAFE_NAME@@_perform_completion"
        return 0
    end

    set --global __@@SAFE_NAME@@_perform_completion_once_result (__@@SAFE_NAME@@_perform_completion)
    if test -z "$__@@SAFE_NAME@@_perform_completion_once_result"
        __@@SAFE_NAME@@_debug "No completions, probably due to a failure"
        return 1
    end

    __@@SAFE_NAME@@_debug "Performed completions and set __@@SAFE_NAME@@_perform_completion_once_result"
    return 0
end

# Forgets the held answer, so that the next attempt asks the program again.
function __@@SAFE_NAME@@_clear_perform_completion_once_result
    __@@SAFE_NAME@@_debug ""
    __@@SAFE_NAME@@_debug "========= clearing previously set __@@SAFE_NAME@@_perform_completion_once_result variable =========="
    set --erase __@@SAFE_NAME@@_perform_completion_once_result
    __@@SAFE_NAME@@_debug "Successfully erased the variable __@@SAFE_NAME@@_perform_completion_once_result"
end

# Returns 0 when the answer asks for the candidates to keep the program's
# order, 1 when it does not or when there is no answer.
function __@@SAFE_NAME@@_requires_order_preservation
    __@@SAFE_NAME@@_debug ""
    __@@SAFE_NAME@@_debug "========= checking if order preservation is required =========="

    __@@SAFE_NAME@@_perform_completion_once
    if test -z "$__@@SAFE_NAME@@_perform_completion_once_result"
        __@@SAFE_NAME@@_debug "Error determining if order preservation is required"
        return 1
    end

    set -l directive (string sub --start 2 -- $__@@SAFE_NAME@@_perform_completion_once_result[-1])
    __@@SAFE_NAME@@_debug "Directive is: $directive"

    set -l directiveKeepOrder @@DIRECTIVE_KEEP_ORDER@@
    set -l keeporder (math (math --scale 0 $directive / $directiveKeepOrder) % 2)
    __@@SAFE_NAME@@_debug "Keeporder is: $keeporder"

    if test $keeporder -ne 0
        __@@SAFE_NAME@@_debug "This does require order preservation"
        return 0
    end

    __@@SAFE_NAME@@_debug "This doesn't require order preservation"
    return 1
end

# Fills __@@SAFE_NAME@@_comp_results with the candidates to offer. Returns 0 to
# offer them, 1 to let fish complete file names instead.
function __@@SAFE_NAME@@_prepare_completions
    __@@SAFE_NAME@@_debug ""
    __@@SAFE_NAME@@_debug "========= starting completion logic =========="

    set --erase __@@SAFE_NAME@@_comp_results

    __@@SAFE_NAME@@_perform_completion_once
    __@@SAFE_NAME@@_debug "Completion results: $__@@SAFE_NAME@@_perform_completion_once_result"

    if test -z "$__@@SAFE_NAME@@_perform_completion_once_result"
        __@@SAFE_NAME@@_debug "No completion, probably due to a failure"
        return 1
    end

    set -l directive (string sub --start 2 -- $__@@SAFE_NAME@@_perform_completion_once_result[-1])
    set --global __@@SAFE_NAME@@_comp_results $__@@SAFE_NAME@@_perform_completion_once_result[1..-2]

    __@@SAFE_NAME@@_debug "Completions are: $__@@SAFE_NAME@@_comp_results"
    __@@SAFE_NAME@@_debug "Directive is: $directive"

    set -l directiveError @@DIRECTIVE_ERROR@@
    set -l directiveNoSpace @@DIRECTIVE_NO_SPACE@@
    set -l directiveNoFileComp @@DIRECTIVE_NO_FILE_COMP@@
    set -l directiveFilterFileExt @@DIRECTIVE_FILTER_FILE_EXT@@
    set -l directiveFilterDirs @@DIRECTIVE_FILTER_DIRS@@

    if test -z "$directive"
        set directive 0
    end

    set -l compErr (math (math --scale 0 $directive / $directiveError) % 2)
    if test $compErr -eq 1
        __@@SAFE_NAME@@_debug "Received error directive: aborting."
        return 1
    end

    # fish cannot filter file names by extension or keep only directories
    # here, so it completes all file names.
    set -l filefilter (math (math --scale 0 $directive / $directiveFilterFileExt) % 2)
    set -l dirfilter (math (math --scale 0 $directive / $directiveFilterDirs) % 2)
    if test $filefilter -eq 1; or test $dirfilter -eq 1
        __@@SAFE_NAME@@_debug "File extension filtering or directory filtering not supported"
        return 1
    end

    set -l nospace (math (math --scale 0 $directive / $directiveNoSpace) % 2)
    set -l nofiles (math (math --scale 0 $directive / $directiveNoFileComp) % 2)

    __@@SAFE_NAME@@_debug "nospace: $nospace, nofiles: $nofiles"

    # Both the no-space trick and the fall-back to file names depend on how
    # many candidates begin with the word, so count those.
    if test $nospace -ne 0; or test $nofiles -eq 0
        # The whole word, also the part behind the cursor, as fish matches it.
        set -l prefix (commandline -t | string escape --style=regex)
        __@@SAFE_NAME@@_debug "prefix: $prefix"

        set -l completions (string match -r -- "^$prefix.*" $__@@SAFE_NAME@@_comp_results)
        set --global __@@SAFE_NAME@@_comp_results $completions
        __@@SAFE_NAME@@_debug "Filtered completions are: $__@@SAFE_NAME@@_comp_results"

        set -l numComps (count $__@@SAFE_NAME@@_comp_results)
        __@@SAFE_NAME@@_debug "numComps: $numComps"

        if test $numComps -eq 1; and test $nospace -ne 0
            # fish adds a blank after a single completion unless it ends in
            # one of "@=/:.,". Otherwise offer the value and the value with a
            # "." behind it: fish inserts their common part and no blank.
            set -l split (string split --max 1 \t -- $__@@SAFE_NAME@@_comp_results[1])
            set -l lastChar (string sub --start -1 -- $split[1])
            if not string match -r -q -- "[@=/:.,]" "$lastChar"
                __@@SAFE_NAME@@_debug "Adding second completion to perform nospace directive"
                set --global __@@SAFE_NAME@@_comp_results $split[1] $split[1].
                __@@SAFE_NAME@@_debug "Completions are now: $__@@SAFE_NAME@@_comp_results"
            end
        end

        if test $numComps -eq 0; and test $nofiles -eq 0
            __@@SAFE_NAME@@_debug "Requesting file completion"
            return 1
        end
    end

    return 0
end

# fish loads a command's completions only when they are first needed. Have it
# load whatever it holds for the program now, so that the next statement
# removes those too; the blank asks for the arguments, not the command name.
if type -q "@@PROGRAM@@"
    complete --do-complete "@@PROGRAM@@ " > /dev/null 2>&1
end

# This script takes over all completion of the program.
complete -c @@PROGRAM@@ -e

# fish evaluates the conditions of the entries registered later first, so this
# one runs last in each attempt and forgets the answer held by the others.
complete -c @@PROGRAM@@ -n '__@@SAFE_NAME@@_clear_perform_completion_once_result'

# The candidates, sorted by fish, or in the program's order with -k.
complete -c @@PROGRAM@@ -n 'not __@@SAFE_NAME@@_requires_order_preservation && __@@SAFE_NAME@@_prepare_completions' -f -a '$__@@SAFE_NAME@@_comp_results'
complete -c @@PROGRAM@@ -n '__@@SAFE_NAME@@_requires_order_preservation && __@@SAFE_NAME@@_prepare_completions' -f -k -a '$__@@SAFE_NAME@@_comp_results'
