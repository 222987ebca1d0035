# The fish side of the TAB benchmark: one loaded fish completes each case
# PRESSES times with the vo script, with a floor completion and with a floor
# that takes the steps the script must take, in interleaved rounds, and
# writes fish's own timing of every press to standard error as
# "CASE WHICH" lines, each followed by the block that `time` writes there.
#   fish --no-config tab-fish.fish SCRIPT NOOP BINDIR ANSWERDIR ANSWERFILE PLAINFILE PRESSES
# Run it through tab-fish.sh.

set -l script $argv[1]
set -g noop $argv[2]
set -l bindir $argv[3]
set -l answerdir $argv[4]
set -l answerfile $argv[5]
set -l plainfile $argv[6]
set -l presses $argv[7]
set -l base_path $PATH

source $script
or exit 1

# The floor: the least a completion that asks a program can do. It runs the
# do-nothing program once, reading its output as a real answer is read, and
# hands fish the same candidate lines as the program's answer holds.
function __floor_complete
    set -l out ($noop __complete (commandline -opc)[2..-1] (commandline -ct))
    printf '%s\n' $__floor_lines
end
complete -c vofloor -f -a '(__floor_complete)'
# The same for an answer that asks for file names (`vo ⇥`): fish completes
# them beside the lines, as it does for the script.
complete -c vofilesfloor -a '(__floor_complete)'

# The floor with the steps that every TAB of the vo script must take: two
# entries (one sorted, one in the program's order) whose shared condition
# runs the program, and the active-help variable set for the call.
function __steps_prepare
    set -l out (VO_ACTIVE_HELP=0 $noop __complete (commandline -opc)[2..-1] (commandline -ct))
    set -g __steps_results $__floor_lines
    set -g __steps_in_order
    # No candidates: fish completes file names instead.
    set -q __floor_lines[1]
end
complete -c vosteps -n __steps_prepare -f -a '$__steps_results'
complete -c vosteps -n __steps_prepare -f -k -a '$__steps_in_order'

# Each case: its name, the folder whose vo answers it, the line ours
# completes, and the candidate lines the floor answers.
set -l names vo_completion vo answer_10000 answer_10000_plain
set -l dirs $bindir $bindir $answerdir $answerdir
# The file that ANSWER prints in each case.
set -l answers $answerfile $answerfile $answerfile $plainfile
set -l lines 'vo completion ' 'vo ' 'vo ' 'vo '
set -l floors vofloor vofilesfloor vofloor vofloor
set -l floor_lines_1 (printf '%s\n' \
    bash\t"Generate the autocompletion script for bash" \
    fish\t"Generate the autocompletion script for fish" \
    powershell\t"Generate the autocompletion script for powershell" \
    zsh\t"Generate the autocompletion script for zsh")
set -l floor_lines_2
set -l floor_lines_3 (string match -v -- ':*' <$answerfile)
set -l floor_lines_4 (string match -v -- ':*' <$plainfile)

# The measured paths must be the real ones.
for i in 1 2 3 4
    set -gx PATH $dirs[$i] $base_path
    set -gx VO_BENCH_ANSWER $answers[$i]
    set -l ours (complete -C $lines[$i] | string collect --allow-empty)
    set -l want_var floor_lines_$i
    set -g __floor_lines $$want_var
    set -l floor (complete -C (string replace vo $floors[$i] -- $lines[$i]) | string collect --allow-empty)
    set -l steps (complete -C (string replace vo vosteps -- $lines[$i]) | string collect --allow-empty)
    if test "$ours" != "$floor"; or test "$ours" != "$steps"
        echo "tab-fish: case $names[$i]: the vo script and the floors offer different candidates" >&2
        exit 1
    end
end

for round in (seq $presses)
    for i in 1 2 3 4
        set -gx PATH $dirs[$i] $base_path
        set -gx VO_BENCH_ANSWER $answers[$i]
        set -l want_var floor_lines_$i
        set -g __floor_lines $$want_var
        set -l floor_line (string replace vo $floors[$i] -- $lines[$i])
        set -l steps_line (string replace vo vosteps -- $lines[$i])
        # Rotate which goes first, so that none always follows another.
        set -l order ours floor steps
        switch (math $round % 3)
            case 1
                set order floor steps ours
            case 2
                set order steps ours floor
        end
        # A press right after a 10,000-candidate one is slower, whichever
        # side it is (up to twice the floor here): press each side of a
        # small case once, unmeasured, first.
        if test $i -le 2
            complete -C $lines[$i] >/dev/null
            complete -C $floor_line >/dev/null
            complete -C $steps_line >/dev/null
        end
        for which in $order
            echo "$names[$i] $which" >&2
            switch $which
                case ours
                    time complete -C $lines[$i] >/dev/null
                case floor
                    time complete -C $floor_line >/dev/null
                case steps
                    time complete -C $steps_line >/dev/null
            end
        end
    end
end
