# Sourced by the zsh tests that drive a shell through zsh/zpty.
# read_until PATTERN: reads the output of the pty named by $session into
# $out until all of it matches PATTERN, or $timeout seconds pass (status 1).
read_until() {
  local pattern=$1 chunk
  local -F deadline=$(( EPOCHREALTIME + timeout ))
  out=
  while (( EPOCHREALTIME < deadline )); do
    if zpty -rt $session chunk 2>/dev/null; then
      out+=$chunk
      [[ $out == $~pattern ]] && return 0
    else
      zselect -t 1
    fi
  done
  return 1
}
