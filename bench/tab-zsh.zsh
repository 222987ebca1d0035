# The zsh side of bench/tab-zsh.sh (see there): zsh -f tab-zsh.zsh VO NOOP ANSWER PRESSES
emulate -R zsh
setopt extended_glob no_unset pipe_fail
zmodload zsh/zpty zsh/datetime zsh/zselect || exit 2

vo=${1:A} noop=${2:A} answer=${3:A} presses=$4
for f in $vo $noop $answer; do
  [[ -x $f ]] || { print -u2 "tab-zsh: $f is not an executable"; exit 2 }
done
here=${0:A:h}
work=$(mktemp -d "${TMPDIR:-/tmp}/vo-tab-zsh.XXXXXX") || exit 2
trap 'zpty -d bench 2>/dev/null; [[ ${VO_BENCH_KEEP:-} == 1 ]] && print -u2 "kept $work" || rm -rf -- $work' EXIT

# The programs as the lines name them: vo the real one, vob (and vobmain)
# the stand-in with the large answer, vofloor any name for the floor.
mkdir -p $work/bin $work/zdotdir $work/home $work/empty
ln -s $vo $work/bin/vo
ln -s $answer $work/bin/vob
ln -s $vo $work/bin/vomain
ln -s $answer $work/bin/vobmain
# The 10,000-candidate answers. In the described one many descriptions are
# the same, and zsh lists the values of one description together (only
# _describe lays that out); the distinct one gives each its own.
bash $here/make-answer.sh 10000 $work/answer-described.txt described
bash $here/make-answer.sh 10000 $work/answer-plain.txt plain
awk -F '\t' 'NF == 2 { printf "%s\t%s #%d\n", $1, $2, NR; next } { print }' \
  $work/answer-described.txt > $work/answer-distinct.txt
$vo completion zsh > $work/ours.zsh
# The floor's candidate lines: each answer without its directive line.
$vo __complete completion '' 2>/dev/null | sed '$d' > $work/lines-completion
$vo __complete completion z 2>/dev/null | sed '$d' > $work/lines-one
$vo __complete '' 2>/dev/null | sed '$d' > $work/lines-root
cp $work/answer-distinct.txt $work/answer-viadescribe.txt
cp $work/answer-plain.txt $work/answer-plainviadescribe.txt
large=(described plain distinct viadescribe plainviadescribe)
for c in $large; do sed '$d' $work/answer-$c.txt > $work/lines-$c; done

before=${VO_BENCH_BEFORE:-}
# The floor's fall-back to file names: _files, or with
# VO_BENCH_FLOOR_ARGUMENTS=1 the _arguments call that the script must make.
floor_files=_files
[[ ${VO_BENCH_FLOOR_ARGUMENTS:-} == 1 ]] && floor_files="_arguments '*:filename:_files'"
if [[ -n $before ]]; then
  # The other script under other names, so that both can be loaded.
  sed 's/_vo\b/_vomain/g; s/__vo_/__vomain_/g; s/^compdef _vomain vo$/compdef _vomain vomain/' \
    $before > $work/before.zsh
fi

cases=(completion one root $large)
# VO_BENCH_CASES picks some of them, for example to profile one.
wanted=(${=VO_BENCH_CASES:-$cases})
cases=(${cases:*wanted})
(( $#cases )) || { print -u2 "tab-zsh: no case in VO_BENCH_CASES"; exit 2 }
typeset -A line_of=(
  completion/ours 'vo completion ' completion/floor 'vofloor completion ' completion/before 'vomain completion '
  one/ours 'vo completion z' one/floor 'vofloor completion z' one/before 'vomain completion z'
  root/ours 'vo ' root/floor 'vofloor ' root/before 'vomain '
)
for c in $large; do
  line_of[$c/ours]='vob ' line_of[$c/floor]='vofloor ' line_of[$c/before]='vobmain '
done
# How the floor hands each case's lines to zsh: as display texts laid out
# as _describe lays them out, as bare values, or, for shared descriptions,
# through _describe, the only way to that listing. viadescribe and
# plainviadescribe hand the distinct and the plain answers to _describe,
# which measures what adding the matches directly saves.
typeset -A floor_of=(completion display one display root values described describe plain values
  distinct display viadescribe describe plainviadescribe describe)
typeset -A program_of=(completion $noop one $noop root $noop)
for c in $large; do program_of[$c]=$answer; done
whiches=(ours floor)
[[ -n $before ]] && whiches+=(before)

# rc_for COUNTING: the rc of the measuring shell; with COUNTING=1 every
# press is bracketed by tests of two paths that do not exist, for strace.
rc_for() {
  local counting=$1 rounds=$presses
  (( counting )) && rounds=1
  # VO_BENCH_ZPROF=1: the time spent in each function over the presses.
  (( ! counting )) && [[ ${VO_BENCH_ZPROF:-} == 1 ]] && print -r -- "zmodload zsh/zprof"
  print -r -- "autoload -U compinit; compinit -u -d ${(q)work}/zcompdump
source ${(q)work}/ours.zsh
compdef _vo vob"
  [[ -n $before ]] && print -r -- "source ${(q)work}/before.zsh
compdef _vomain vomain vobmain"
  print -r -- "zmodload zsh/datetime
LISTMAX=0
unset zle_bracketed_paste
unsetopt PROMPT_SP BEEP
PS1='zb%% '
RPS1=''
COLUMNS=80
cd ${(q)work}/empty
typeset -gA __bench_floor_of=(${(kv@q)floor_of})
# Each case's lines, and, made before any press, what the floor hands over:
# _describe's colon form, the values, and their display texts.
__bench_load() {
  local c=\$1 tab=\$'\\t'
  typeset -ga __bench_c_\$c __bench_v_\$c __bench_d_\$c
  local -a lines=(\${(f)\"\$(<${(q)work}/lines-\$c)\"})
  local -i width=0
  local line
  for line in \$lines; do (( \${#line%%\$tab*} + 2 > width )) && width=\$(( \${#line%%\$tab*} + 2 )); done
  set -A __bench_c_\$c \"\${(@)\${(@)lines//:/\\\\:}/\$tab/:}\"
  set -A __bench_v_\$c \"\${(@)lines%%\$tab*}\"
  set -A __bench_d_\$c \"\${(@r:COLUMNS-4:)\${(@)lines/(#b)([^\$tab]#)\$tab/\${(r:width:)match[1]}-- }}\"
}
setopt extended_glob
for c in ${cases[*]}; do __bench_load \$c; done
typeset -g __bench_case=completion

# The floor: one run of a program, then the same lines, or file names when
# there are none. For the small cases the program is the do-nothing one;
# for the large ones it is the stand-in, whose answer the floor reads and
# splits into lines as any completer must, before it hands the prepared
# texts over.
typeset -gA __bench_program_of=(${(kv@q)program_of})
_bench_floor() {
  local out
  local -a lines
  out=\$(exec \${__bench_program_of[\$__bench_case]} __complete \"\${(@)words[2,CURRENT]}\" 2>/dev/null)
  lines=(\${(f)out})
  case \${__bench_floor_of[\$__bench_case]} in
    describe) _describe completions __bench_c_\$__bench_case ;;
    display) compadd -l -d __bench_d_\$__bench_case -a __bench_v_\$__bench_case ;;
    values) compadd -a __bench_v_\$__bench_case ;;
  esac || $floor_files
}
compdef _bench_floor vofloor

# Nothing is listed or inserted: only the completion itself is measured.
__bench_quiet() { compstate[list]=''; compstate[insert]='' }
comppostfuncs=(__bench_quiet)

typeset -gA __bench_line_of=(${(kv@q)line_of})
__bench_run() {
  local r c w t0 t1
  local -a order
  for (( r = 1; r <= $rounds; r++ )); do
    for c in ${cases[*]}; do
      order=(${whiches[*]})
      (( r % 2 )) && order=(\${(Oa)order})
      for w in \$order; do
        __bench_case=\$c
        export VO_BENCH_ANSWER=${(q)work}/answer-\$c.txt
        BUFFER=\${__bench_line_of[\$c/\$w]}
        CURSOR=\${#BUFFER}"
  (( counting )) && print -r -- "        [[ -e ${(q)work}/mark-begin-\$c-\$w ]]"
  print -r -- "        t0=\$EPOCHREALTIME
        zle complete-word
        t1=\$EPOCHREALTIME"
  (( counting )) && print -r -- "        [[ -e ${(q)work}/mark-end-\$c-\$w ]]"
  print -r -- "        print -r -- \"\$r \$c \$w \$(( (t1 - t0) * 1000 ))\" >> ${(q)work}/times
        # A small completion, not timed, so that the next press does not
        # pay for freeing the matches of this one.
        __bench_case=completion
        BUFFER='vofloor completion '
        CURSOR=\${#BUFFER}
        zle complete-word
      done
    done
  done
  BUFFER=
  zmodload -e zsh/zprof && zprof > ${(q)work}/zprof
  print -rn -- \$'\\x1e'done\$'\\x1d'
}
zle -N __bench_run
bindkey '^T' __bench_run"
}

# run_shell COUNTING: one shell, one press of ^T, which runs every round.
run_shell() {
  local counting=$1
  rc_for $counting > $work/zdotdir/.zshrc
  local -a cmd=(env -i HOME=$work/home TERM=dumb ZDOTDIR=$work/zdotdir PATH=$work/bin:/usr/bin:/bin)
  (( counting )) && cmd+=(strace -f --seccomp-bpf -qq -e signal=none -o $work/trace
    -e trace=clone,clone3,fork,vfork,execve,access,faccessat,faccessat2)
  cmd+=(zsh -i)
  zpty bench "exec ${(j: :)${(@q)cmd}}" || { print -u2 "tab-zsh: cannot start zsh"; exit 1 }
  local out= chunk
  local -F deadline=$(( EPOCHREALTIME + 60 ))
  until [[ $out == *'zb% ' ]]; do
    (( EPOCHREALTIME < deadline )) || { print -u2 "tab-zsh: no prompt"; exit 1 }
    zpty -rt bench chunk 2>/dev/null && out+=$chunk || zselect -t 1
  done
  zpty -w -n bench $'\C-t'
  out=
  deadline=$(( EPOCHREALTIME + 600 + presses * 10 ))
  until [[ $out == *$'\x1e'done$'\x1d'* ]]; do
    (( EPOCHREALTIME < deadline )) || { print -u2 "tab-zsh: the presses did not finish"; exit 1 }
    if zpty -rt bench chunk 2>/dev/null; then out+=$chunk; out=${out[-100,-1]}; else zselect -t 1; fi
  done
  zpty -d bench
}

# Process counts: created processes between the marks of each press.
typeset -A procs
if whence strace > /dev/null; then
  run_shell 1
  local -F deadline=$(( EPOCHREALTIME + 10 ))
  until [[ $(<$work/trace) == *mark-end-${cases[-1]}-* ]] || (( EPOCHREALTIME > deadline )); do zselect -t 1; done
  trace=("${(@f)$(<$work/trace)}")
  for c in $cases; do
    for w in $whiches; do
      from=${trace[(I)*mark-begin-$c-$w*]} to=${trace[(I)*mark-end-$c-$w*]}
      if (( from && to > from )); then
        between=("${(@M)${(@)trace[from,to]}:#*(clone|fork)*\) = [0-9]##}")
        procs[$c/$w]=${#${(@)between:#*CLONE_THREAD*}}
      else
        procs[$c/$w]=-
      fi
    done
  done
  rm -f $work/times
fi

run_shell 0
[[ -f $work/zprof ]] && sed -n '1,/^$/p' $work/zprof >&2

# Medians and the median of the paired ratios.
median() {
  local -a v=(${(on)@})
  local n=$#v
  (( n )) || { print -r -- -; return }
  if (( n % 2 )); then print -r -- $v[(n+1)/2]; else print -r -- $(( (v[n/2] + v[n/2+1]) / 2.0 )); fi
}
typeset -A t
while read -r r c w ms; do t[$r/$c/$w]=$ms; done < $work/times
typeset -A label=(completion 'vo completion ⇥' one 'vo completion z⇥ (one candidate)' root 'vo ⇥'
  described '10000 candidates, descriptions (many shared)' plain '10000 candidates, no descriptions'
  distinct '10000 candidates, descriptions (each its own)'
  viadescribe '10000 candidates, descriptions (each its own), floor _describe'
  plainviadescribe '10000 candidates, no descriptions, floor _describe')
for which in ours ${${before:+before}:-}; do
  for c in $cases; do
    mine=() floor=() ratios=()
    for (( r = 1; r <= presses; r++ )); do
      mine+=($t[$r/$c/$which]) floor+=($t[$r/$c/floor])
      ratios+=($(( t[$r/$c/$which] / t[$r/$c/floor] )))
    done
    name=$label[$c]
    [[ $which == before ]] && name="before: $name"
    printf 'zsh\t%s\t%.2f\t%.2f\t%.2f\t%s\t%s\n' "$name" $(median $mine) $(median $floor) $(median $ratios) \
      ${procs[$c/$which]:--} ${procs[$c/floor]:--}
  done
done
