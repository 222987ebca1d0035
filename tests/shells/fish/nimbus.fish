# Completion of the example program's tree, asked for the way fish's own
# machinery asks (complete -C), with the built nimbus answering:
# subcommands and aliases, own and inherited flags, flag values in every
# form, "--", the completer that reads the instance list, active help and
# each directive bit as fish applies it.
#   fish --no-config nimbus.fish NIMBUS_BINARY INSTANCES_FILE WORK_DIR
# Run it through clean_env.sh, which gives it a clean environment.

set -g nimbus_binary $argv[1]
set -g instances $argv[2]
set -g work $argv[3]
source (status dirname)/lib.fish

# The program under its own name, first on PATH.
mkdir -p $work/bin
ln -s $nimbus_binary $work/bin/nimbus
set -gx PATH $work/bin $PATH
set -gx NIMBUS_DATA $instances
set -e NIMBUS_ACTIVE_HELP NIMBUS_COMPLETION_DESCRIPTIONS
# A folder of known file names for the cases that fall back to them.
mkdir -p $work/files/sub $work/files/logs.d
touch $work/files/a.json $work/files/b.yaml $work/files/c.txt
set -g all_files a.json b.yaml c.txt logs.d/ sub/
cd $work/files

# What fish offers for a command line, one "value<TAB>description" a line.
function offers -a line
    complete -C $line | string collect --allow-empty
end

# The same, sorted, where the order is fish's own collation.
function offers_sorted -a line
    complete -C $line | sort | string collect --allow-empty
end

nimbus completion fish | source
or begin
    echo "FAIL: nimbus completion fish did not run" >&2
    exit 1
end

# --- commands: names, aliases, the hidden one ------------------------------
expect "'nimbus ' offers the commands, not the hidden one" \
    (lines completion\t"Generate the autocompletion script for the specified shell" \
        config\t"Read and write settings" instance\t"Manage instances" \
        storage\t"Manage storage" version\t"Print the version") \
    (offers 'nimbus ')
expect "'nimbus in' offers instance" instance\t"Manage instances" (offers 'nimbus in')
expect "'nimbus de' offers nothing: debug is hidden, and no file names" "" (offers 'nimbus de')
expect "'nimbus vm ' offers the commands of instance" \
    (lines list\t"List instances" start\t"Start instances" stop\t"Stop instances") \
    (offers 'nimbus vm ')
expect "'nimbus inst l' offers list" list\t"List instances" (offers 'nimbus inst l')
expect "'nimbus st ' offers the commands of storage" \
    (lines download\t"Download into a folder" upload\t"Upload files") (offers 'nimbus st ')

# --- flag names, inherited and own ------------------------------------------
set -l list_flags --all\t"include stopped instances" -a\t"include stopped instances" \
    --help\t"help for list" -h\t"help for list" \
    --limit\t"the most instances to list" -l\t"the most instances to list" \
    --region\t"the region to work in" -r\t"the region to work in" \
    --tag\t"only instances with these tags" -t\t"only instances with these tags"
expect "'nimbus instance list -' offers the inherited --region too" \
    (printf '%s\n' $list_flags | sort | string collect) (offers_sorted 'nimbus instance list -')
expect "'nimbus vm ls --r' offers --region" --region\t"the region to work in" (offers 'nimbus vm ls --r')
expect "flags already given are not offered again" \
    (printf '%s\n' $list_flags | string match -v -r -- '^(--all|-a|--region|-r)\t' | sort | string collect) \
    (offers_sorted 'nimbus instance list -a --region us-west-2 -')

# --- flag values in every form ---------------------------------------------
set -l regions eu-west-1\tregion us-east-1\tregion us-west-2\tregion
for line in 'nimbus instance list --region ' 'nimbus instance list -r ' 'nimbus --region '
    expect "'$line' offers the regions" (lines $regions) (offers $line)
end
# In the "=" forms fish replaces the whole word: the flag stays in front.
expect "'--region=' offers the regions behind the flag" \
    (lines --region=$regions) (offers 'nimbus instance list --region=')
expect "'-r=' offers the regions behind the flag" \
    (lines -r=$regions) (offers 'nimbus instance list -r=')
expect "'--region=us' offers the two us regions" \
    (lines --region=us-east-1\tregion --region=us-west-2\tregion) (offers 'nimbus instance list --region=us')
expect "'-r=e' offers eu-west-1" -r=eu-west-1\tregion (offers 'nimbus instance list -r=e')
expect "'--limit ' has no completer: file names" (lines $all_files) (offers 'nimbus instance list --limit ')
expect "'--tag ' offers the tags" (lines dev prod web) (offers 'nimbus instance list --tag ')
expect "'--tag dev -t p' offers prod" prod (offers 'nimbus instance list --tag dev -t p')
expect "'--tag=w' offers web behind the flag" --tag=web (offers 'nimbus instance list --tag=w')

# --- after "--" a word with "-" is positional --------------------------------
# fish matches "-" inside the names, where flags would begin with it.
expect "'instance start -- -' offers the instances, not flags" \
    (lines db-1\tdatabase web-1\t"web server, running" web-2\t"web server, stopped") \
    (offers 'nimbus instance start -- -')
expect "'instance list -- -' offers no flags, only file names that begin with -" "" \
    (offers 'nimbus instance list -- -')

# --- the instance list named by NIMBUS_DATA -------------------------------
expect "'instance start ' offers the instances of us-east-1" \
    (lines db-1\tdatabase web-1\t"web server, running" web-2\t"web server, stopped") \
    (offers 'nimbus instance start ')
expect "'-r eu-west-1' picks the instances of that region" \
    eu-web-1\t"web server in Europe" (offers 'nimbus instance start -r eu-west-1 ')
expect "the inherited flag given before the command picks the region" \
    eu-web-1\t"web server in Europe" (offers 'nimbus --region eu-west-1 vm stop ')
expect "names already given are not offered again" \
    web-2\t"web server, stopped" (offers 'nimbus vm start web-1 db-1 ')

# --- active help: fish shows none, and offers no file names ------------------
for data in unset $work/no-such-file
    if test $data = unset
        set -e NIMBUS_DATA
    else
        set -gx NIMBUS_DATA $data
    end
    expect "NIMBUS_DATA $data: neither the hint nor file names" "" (offers 'nimbus instance start ')
end
set -gx NIMBUS_DATA $instances

# --- directives ---------------------------------------------------------------
expect "NoSpace: '--bucket ' offers the buckets" (lines backups/ logs/ media/) \
    (offers 'nimbus storage upload --bucket ')
expect "NoSpace: '-b l' offers logs/" logs/ (offers 'nimbus st upload -b l')
expect "NoSpace and NoFileComp: '-b x' offers no bucket and no file names" "" \
    (offers 'nimbus st upload -b x')
expect "KeepOrder: 'config get ' keeps the completer's order" (lines region profile output) \
    (offers 'nimbus config get ')
expect "'config set ' offers the accepted arguments" (lines output profile region) \
    (offers 'nimbus config set ')
expect "'config set region ' offers nothing, not even file names" "" (offers 'nimbus config set region ')
# fish applies neither file filter: every file name is offered.
expect "FilterFileExt: fish offers all file names" (lines $all_files) (offers 'nimbus storage upload ')
expect "FilterDirs: fish offers all file names" (lines $all_files) (offers 'nimbus storage download ')

# --- the framework's own commands, and its settings named after the program --
expect "'nimbus completion f' offers fish" fish\t"Generate the autocompletion script for fish" \
    (offers 'nimbus completion f')
set -lx NIMBUS_COMPLETION_DESCRIPTIONS false
expect "NIMBUS_COMPLETION_DESCRIPTIONS=false drops the descriptions" (lines list start stop) (offers 'nimbus vm ')
set -e NIMBUS_COMPLETION_DESCRIPTIONS

# --- autoloaded from fish_complete_path as nimbus.fish -----------------------
mkdir -p $work/autoload
nimbus completion fish >$work/autoload/nimbus.fish
expect "the script works when fish autoloads it as nimbus.fish" \
    (lines list\t"List instances" start\t"Start instances" stop\t"Stop instances") \
    (fish --no-config -c "set fish_complete_path $work/autoload; complete -C 'nimbus vm '" | string collect --allow-empty)

# --- the script without descriptions ----------------------------------------
nimbus completion fish --no-descriptions | source
expect "no descriptions: 'nimbus '" (lines completion config instance storage version) (offers 'nimbus ')
expect "no descriptions: '--region='" (lines --region=eu-west-1 --region=us-east-1 --region=us-west-2) \
    (offers 'nimbus instance list --region=')

if test $failures -gt 0
    echo "fish completion of nimbus: $failures of $checks checks failed" >&2
    exit 1
end
echo "fish completion of nimbus: all $checks checks passed"
