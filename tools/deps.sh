#!/usr/bin/env bash
# Installs the Debian packages a task needs, only when some are missing, so a
# set-up machine starts at once.
#   tools/deps.sh run    building and running the program
#   tools/deps.sh test   that, and the tests, the benchmarks and the packaging
#                        (the default)
set -euo pipefail
# Qt's platform plugins (X11, Wayland) and its translations are for running:
# the build never asks for them.
run=(cmake g++ make pkg-config qt6-base-dev libgl-dev libx11-dev libxcb1-dev
     qt6-qpa-plugins qt6-wayland qt6-translations-l10n)
test=(libgtest-dev libbenchmark-dev
      xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick python3 python3-pil clang-format
      desktop-file-utils appstream groff-base dpkg-dev file strace
      acl e2fsprogs fuse2fs btrfs-progs dosfstools fusefat bindfs lintian weston openbox
      dbus-daemon at-spi2-core python3-pyatspi sway)
# Only for timing commands side by side beside the benchmarks, so installed
# where the release's archive has it (Debian testing may not).
optional=(hyperfine)
case "${1:-test}" in
    run) pkgs=("${run[@]}") opts=() ;;
    test) pkgs=("${run[@]}" "${test[@]}") opts=("${optional[@]}") ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# The archive has it: the package lists name a version to install.
available() { LC_ALL=C apt-cache policy "$1" 2>/dev/null | grep -q '^  Candidate: [^(]'; }
missing=()
for p in "${pkgs[@]}"; do
    installed "$p" || missing+=("$p")
done
absent=()
for p in ${opts[@]+"${opts[@]}"}; do
    installed "$p" || absent+=("$p")
done
# An optional package the lists already offer is fetched like the others;
# one they lack is looked for again only with an update that a missing
# package needs anyway.
for p in ${absent[@]+"${absent[@]}"}; do
    available "$p" && missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # Another installation holding a package lock is waited for (up to ten
    # minutes), not failed on. apt waits for dpkg's lock by itself; the lock
    # on the package lists it never waits for, so the update is tried again
    # while that lock, and only that, stands in the way.
    end=$((SECONDS + 600))
    until err=$($sudo env LC_ALL=C apt-get update -qq 2>&1 >/dev/null); do
        if ! grep -q "Could not get lock" <<<"$err" || [ "$SECONDS" -ge "$end" ]; then
            echo "$err" >&2
            exit 1
        fi
        sleep 1
    done
    [ -z "$err" ] || echo "$err" >&2
    for p in ${absent[@]+"${absent[@]}"}; do
        if available "$p"; then
            [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
        else
            echo "Not in this release's archive, left out: $p (only the benchmarks use it)"
        fi
    done
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        "${missing[@]}" >/dev/null
fi
