#!/usr/bin/env bash
# Makes a Debian system of another release with debootstrap, from Debian's
# archive, and runs a command of this checkout inside it as root, so that the
# suite can be run on a release the machine does not have.
#   tools/debian.sh SUITE [COMMAND...]   e.g. tools/debian.sh trixie
#                                        the command defaults to tools/test.sh
# The system is kept in build/chroot-SUITE and brought up to date on the next
# run; builds go to build/SUITE/, apart from the machine's own build/.
# Environment: DEBIAN_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 SUITE [COMMAND...]" >&2; exit 2; }
case "$1" in
    -* | *[!a-z0-9-]*) echo "$0: not a suite name: $1" >&2; exit 2 ;;
esac
# Mounting and chroot take root; the same command is run again through sudo.
if [ "$(id -u)" -ne 0 ]; then
    # build/ stays the user's, for their own builds beside this one.
    mkdir -p "$(dirname "$0")/../build"
    exec sudo env ${DEBIAN_MIRROR+DEBIAN_MIRROR="$DEBIAN_MIRROR"} ${CI+CI="$CI"} bash "$0" "$@"
fi
suite=$1
shift
[ $# -gt 0 ] || set -- tools/test.sh
src=$(cd "$(dirname "$0")/.." && pwd)
root=$src/build/chroot-$suite
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

# The run goes on in mount and process namespaces of its own, so that no
# mount and no process is left behind whatever ends it: the kernel ends every
# process in them when the first one ends (killed too), and drops the mounts
# with the last. The trap below unmounts them on any other end too.
if [ "${RAZITKO_DEBIAN_NS:-}" != "$root" ]; then
    command -v debootstrap >/dev/null || {
        echo "Installing: debootstrap"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
    }
    RAZITKO_DEBIAN_NS=$root unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
        bash "$0" "$suite" "$@" &
    ns=$!
    # unshare passes no signal on: Ctrl-C or a kill here ends the run inside.
    trap 'kill -TERM $(cat /proc/$ns/task/$ns/children 2>/dev/null) 2>/dev/null' INT TERM
    status=0
    while kill -0 "$ns" 2>/dev/null; do
        wait "$ns" && status=0 || status=$?
    done
    exit $status
fi

mounted=()
cleanup() {
    local i p
    # What the command left running inside (a server, a FUSE daemon) ends
    # with the run, so that nothing holds the mounts.
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" != "$root" ] || kill -KILL "${p#/proc/}" 2>/dev/null || true
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" || true
    done
    # The builds are the user's who asked for them through sudo.
    [ -z "${SUDO_UID:-}" ] || [ ! -d "$src/build/$suite" ] || chown -R "$SUDO_UID:$SUDO_GID" "$src/build/$suite"
}
trap 'status=$?; cleanup; exit $status' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mnt() { # mnt TARGET MOUNT-ARGUMENTS...
    local target=$root$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}

# One run at a time in a system: another run of the same suite waits.
exec 9>"$root.lock"
flock 9
# A system is kept only once debootstrap has finished making it; a run cut off
# midway starts it anew.
if [ ! -e "$root/.made" ]; then
    rm -rf --one-file-system "$root"
    mkdir -p "$root"
    echo "== making a Debian $suite system in $root"
    debootstrap --variant=minbase "$suite" "$root" "$mirror"
    touch "$root/.made"
fi

# Testing's Release files are valid for a week; an archive that lags the clock
# (a mirror, a snapshot) serves them expired. Their signatures are still checked.
echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99razitko-valid-until"
echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# Don't let packages start services inside: nothing would stop them.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

mnt /proc -t proc proc
mnt /sys --rbind /sys
# /dev as the machine has it: the save tests mount loop images and FUSE.
mnt /dev --rbind /dev
mnt /tmp -t tmpfs -o mode=1777 tmpfs
mnt /run -t tmpfs -o mode=755 tmpfs
mnt "$src" --bind "$src"

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${CI+CI="$CI"} BUILD_DIR="build/$suite" "$@"
}
# Run in the background and waited for, so that a signal to this script is
# acted on at once (the trap then ends what runs inside).
run() {
    in_root "$@" </dev/null &
    wait $!
}
echo "== bringing Debian $suite up to date"
run sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get full-upgrade -y -qq >/dev/null'
run bash -c 'cd "$1" && tools/deps.sh test' sh "$src"
echo "== in Debian $suite: $*"
run bash -c 'cd "$1" && shift && exec "$@"' sh "$src" "$@"
