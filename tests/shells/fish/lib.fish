# Shared by the fish test scripts: counting checks and failures, and
# comparing texts made of lines.

set -g failures 0
set -g checks 0

function fail
    set -g failures (math $failures + 1)
    printf 'FAIL: %s\n' $argv[1] >&2
    printf '    %s\n' $argv[2..-1] >&2
end

# expect NAME EXPECTED ACTUAL, each text a list of lines joined by newlines.
function expect -a name expected actual
    set -g checks (math $checks + 1)
    if test "$expected" != "$actual"
        fail $name "expected:" (string split -- \n $expected | string escape) \
            "actual:" (string split -- \n $actual | string escape)
    end
end

# The arguments as one text of lines.
function lines
    string join -- \n $argv | string collect --allow-empty
end
