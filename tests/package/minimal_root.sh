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
  if ! debootstrap --variant=minbase "$suite" "$fresh/root" "$mirror" > "$work/debootstrap.log" 2>&1; then
    rm -rf "$fresh"
    tail -5 "$work/debootstrap.log"
    skip "debootstrap could not make a minimal $suite from $mirror"
  fi
  tar -C "$fresh/root" -cf "$fresh/root.tar" .
  mv "$fresh/root.tar" "$tarball"
  rm -rf "$fresh"
fi
root="$work/root"
mkdir -p "$root"
tar -C "$root" -xf "$tarball"

deb=$(sh "$source/tools/deb/make_deb.sh" "$build" "$work") || fail "no package was made"
cp "$deb" "$root/tmp/toyphone.deb"
printf 'wait 1.5\nshot /tmp/home.png\n' > "$root/tmp/home.tour"

# A mount namespace of its own: /proc inside the root goes away with it.
inside() {
  unshare --mount --pid --fork --mount-proc="$root/proc" chroot "$root" \
    env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
if ! inside apt-get install -y --no-install-recommends /tmp/toyphone.deb > "$work/install.log" 2>&1; then
  inside apt-get update > "$work/update.log" 2>&1 || { tail -5 "$work/update.log"; skip "the minimal root cannot reach $mirror"; }
  inside apt-get install -y --no-install-recommends /tmp/toyphone.deb > "$work/install.log" 2>&1 ||
    { tail -20 "$work/install.log"; fail "the package does not install without recommended packages"; }
fi

Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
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
