#!/bin/sh
# The Debian package installed, without recommended packages, into a minimal
# Debian (debootstrap's minbase) opens its window on a virtual display and
# plays a tour headless: whatever the program needs at run time, including
# what SDL opens itself, is in its Depends.
#   sh minimal_root.sh SOURCE_DIR BUILD_DIR WORK_DIR
# Exits 77 (skipped, saying why) without root, debootstrap, unshare or Xvfb,
# or when Debian's archive cannot be reached. The minimal root is made once
# a day and kept in ~/.cache/toyphone-minimal-root (TOYPHONE_MINIMAL_ROOT_CACHE
# names another folder, TOYPHONE_DEBIAN_MIRROR another archive).
set -eu
source=$1 build=$2 work=$3
# What was started in the background here (steps: unshare, see below) and a
# root being made: ended and removed on every way out. The X server is asked
# to end and waited for, so that it takes its lock with it.
children='' steps='' fresh=''
# Whether process $1 is still a child of $2 (the number of one that has
# ended may name another process by now).
child_of() {
  read -r _ _ _ parent _ 2>/dev/null < "/proc/$1/stat" && [ "$parent" = "$2" ]
}
finish() {
  status=$?
  set +e
  trap - EXIT
  trap '' HUP INT TERM ALRM
  # unshare ignores TERM while it waits. Its child, the first process of the
  # namespace, killed takes the others along, and unshare ends once all are gone.
  for step in $steps; do
    child_of "$step" $$ || continue
    for pid in $(cat "/proc/$step/task/$step/children"); do
      child_of "$pid" "$step" && kill -KILL "$pid"
    done
  done
  for pid in $children; do
    child_of "$pid" $$ && kill "$pid"
  done
  wait
  [ -z "$fresh" ] || rm -rf --one-file-system "$fresh"
  exit "$status"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 1' ALRM
# ctest kills a test at its timeout without a word: told it, stop a little
# before. The clock gives up when this script is gone; it says why itself,
# as this script's output may go to a step's log at that moment.
case ${TOYPHONE_TEST_TIMEOUT:-} in
  '' | *[!0-9]*) ;;
  *) { left=$((TOYPHONE_TEST_TIMEOUT > 30 ? TOYPHONE_TEST_TIMEOUT - 15 : TOYPHONE_TEST_TIMEOUT / 2))
       while [ "$left" -gt 0 ]; do
         sleep 1
         left=$((left - 1))
         read -r _ _ _ parent _ < /proc/self/stat
         [ "$parent" = $$ ] || exit 0
       done
       echo "FAIL: out of time" >&2
       kill -ALRM $$; } < /dev/null > /dev/null &
     children=$! ;;
esac
# A step in a PID and mount namespace of its own: whatever it starts and
# mounts goes with it, however unshare ends (--kill-child). Waited for in
# the background, so that a signal to this script is taken at once.
isolated() {
  unshare --mount --pid --fork --kill-child "$@" &
  steps="$steps $!"
  wait $!
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "making and entering a minimal root needs root"
for tool in debootstrap unshare chroot Xvfb; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (sh tools/setup.sh installs it)"
done
. /etc/os-release
suite=${VERSION_CODENAME:?/etc/os-release names no release}
mirror=${TOYPHONE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${TOYPHONE_MINIMAL_ROOT_CACHE:-$HOME/.cache/toyphone-minimal-root}
tarball="$cache/$suite-minbase.tar"

rm -rf "$work"
mkdir -p "$work" "$cache"
if [ -z "$(find "$tarball" -mtime -1 2>/dev/null)" ]; then
  # Made beside the kept one and put in its place whole: another run may be reading it.
  fresh=$(mktemp -d "$cache/making.XXXXXX")
  if ! isolated debootstrap --variant=minbase "$suite" "$fresh/root" "$mirror" > "$work/debootstrap.log" 2>&1; then
    rm -rf --one-file-system "$fresh"
    fresh=''
    tail -5 "$work/debootstrap.log"
    skip "debootstrap could not make a minimal $suite from $mirror"
  fi
  tar -C "$fresh/root" -cf "$fresh/root.tar" .
  mv "$fresh/root.tar" "$tarball"
  rm -rf "$fresh"
  fresh=''
fi
root="$work/root"
mkdir -p "$root"
tar -C "$root" -xf "$tarball"

deb=$(sh "$source/tools/deb/make_deb.sh" "$build" "$work") || fail "no package was made"
cp "$deb" "$root/tmp/toyphone.deb"
printf 'wait 1.5\nshot /tmp/home.png\n' > "$root/tmp/home.tour"

# /proc inside the root goes away with the step's namespace.
inside() {
  isolated --mount-proc="$root/proc" chroot "$root" \
    env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
if ! inside apt-get install -y --no-install-recommends /tmp/toyphone.deb > "$work/install.log" 2>&1; then
  inside apt-get update > "$work/update.log" 2>&1 || { tail -5 "$work/update.log"; skip "the minimal root cannot reach $mirror"; }
  inside apt-get install -y --no-install-recommends /tmp/toyphone.deb > "$work/install.log" 2>&1 ||
    { tail -20 "$work/install.log"; fail "the package does not install without recommended packages"; }
fi

Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp -noreset 3> "$work/display" > "$work/xvfb.log" 2>&1 &
children="$children $!"
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
# X's abstract socket is reached from inside the root without any mount.
inside DISPLAY=":$(cat "$work/display")" TOYPHONE_QUIT_AFTER_FIRST_FRAME=1 timeout 60 /usr/games/toyphone \
  > "$work/window.log" 2>&1 || { cat "$work/window.log"; fail "the installed game did not show its window"; }
inside sh -c 'cd /tmp && timeout 60 /usr/games/toyphone --headless --script home.tour' > "$work/headless.log" 2>&1 ||
  { cat "$work/headless.log"; fail "the installed game did not play a tour headless"; }
if grep -E "cannot|failed|warning" "$work/window.log" "$work/headless.log"; then
  fail "the installed game could not load everything"
fi
[ -s "$root/tmp/home.png" ] || fail "the headless tour shot nothing"
rm -rf "$work"
echo "minimal root: ok"
