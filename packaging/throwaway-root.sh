#!/usr/bin/env bash
# Runs a command in a throwaway copy of this machine's system folders: a
# private mount namespace in which /usr, /etc, /var and /root are overlays
# whose writable layers live under DIR. Whatever the command installs or
# removes there (cmake --install, dpkg and its database, man-db's cache)
# lands in DIR and vanishes with the namespace; the machine's own folders
# are never written. Needs root.
#
#   bash packaging/throwaway-root.sh DIR COMMAND [ARG...]
set -euo pipefail

layers=$1
shift
mkdir -p "$layers"
# The layers must not lie inside a folder they cover.
case $(cd "$layers" && pwd -P)/ in
  /usr/* | /etc/* | /var/* | /root/*)
    echo "throwaway-root.sh: $layers lies inside a folder it would cover" >&2
    exit 2
    ;;
esac

# util-linux's unshare makes every mount private to the new namespace, so
# that nothing mounted here propagates back to the machine.
# shellcheck disable=SC2016 # expanded by the inner bash
exec unshare --mount --propagation private -- bash -euo pipefail -c '
  layers=$1
  shift
  for dir in /usr /etc /var /root; do
    name=${dir#/}
    mkdir -p "$layers/$name.upper" "$layers/$name.work"
    mount -t overlay "vo-throwaway-$name" \
      -o "lowerdir=$dir,upperdir=$layers/$name.upper,workdir=$layers/$name.work" "$dir"
  done
  exec "$@"
' throwaway-root "$layers" "$@"
