#!/bin/sh
# Makes the Debian package of a built game:
#   sh tools/deb/make_deb.sh BUILD_DIR [OUT_DIR]
# gives OUT_DIR/toyphone_<version>_<arch>.deb (OUT_DIR defaults to BUILD_DIR):
# the stripped program (in /usr/games), its data, the launcher, the icons, the manual page and
# the AppStream metainfo, depending on the libraries the program links against
# (dpkg-shlibdeps) and the one SDL opens itself. The build tree is only read.
# DEBFULLNAME and DEBEMAIL name the maintainer.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "tools/deb/make_deb.sh: $*" >&2
  exit 1
}
[ $# -ge 1 ] || fail "usage: sh tools/deb/make_deb.sh BUILD_DIR [OUT_DIR]"
[ -f "$1/CMakeCache.txt" ] && [ -x "$1/toyphone" ] || fail "$1 holds no built game (sh tools/setup.sh --play builds one)"
build=$(cd "$1" && pwd)
mkdir -p "${2:-$build}"
out=$(cd "${2:-$build}" && pwd)
for tool in dpkg-deb dpkg-shlibdeps gzip md5sum; do
  command -v "$tool" >/dev/null || fail "$tool not found; install dpkg-dev (sh tools/setup.sh --deb does)"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
date=$(sed -n 's/^set(TOYPHONE_RELEASE_DATE \(.*\))$/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
maintainer="${DEBFULLNAME:-The toyphone developers} <${DEBEMAIL:-toyphone@example.org}>"
deb="$out/toyphone_${version}_${arch}.deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
umask 022
# cmake --install would write its list of installed files into the build
# tree, which may be read-only: the same install script, with that list
# written here instead.
[ -f "$build/cmake_install.cmake" ] || fail "$build has no install script (cmake_install.cmake)"
sed 's|^file(WRITE "[^"]*/\${CMAKE_INSTALL_MANIFEST}"|file(WRITE "'"$work"'/${CMAKE_INSTALL_MANIFEST}"|' \
  "$build/cmake_install.cmake" > "$work/install.cmake"
grep -q "^file(WRITE \"$work/" "$work/install.cmake" || fail "$build/cmake_install.cmake has an unknown form"
DESTDIR="$stage" cmake -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_DO_STRIP=1 -P "$work/install.cmake" >/dev/null ||
  fail "installing $build into the package failed"

# Debian keeps games in /usr/games; the program finds its data from there the same way.
mkdir -p "$stage/usr/games"
mv "$stage/usr/bin/toyphone" "$stage/usr/games/toyphone"
rmdir "$stage/usr/bin"
sed -i 's|^Exec=/usr/bin/toyphone|Exec=/usr/games/toyphone|' "$stage/usr/share/applications/toyphone.desktop"

doc="$stage/usr/share/doc/toyphone"
mkdir -p "$doc"
cp "$root/tools/deb/copyright" "$doc/copyright"
cat > "$work/changelog" <<CHANGES
toyphone ($version) unstable; urgency=medium

  * Version $version.

 -- $maintainer  $(date -u -R -d "$date")
CHANGES
gzip -9n < "$work/changelog" > "$doc/changelog.gz"
gzip -9n "$stage/usr/share/man/man6/toyphone.6"

# dpkg-shlibdeps reads the package's name from a control file of the source.
mkdir -p "$work/debian"
printf 'Source: toyphone\n\nPackage: toyphone\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O stage/usr/games/toyphone 2>"$work/shlibdeps.log") ||
  { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps could not tell what the program needs"; }
depends=${depends#shlibs:Depends=}
[ -n "$depends" ] || fail "dpkg-shlibdeps found no libraries"
# SDL opens libGL.so.1 for the window when it starts (dlopen), unseen by
# dpkg-shlibdeps; it brings Mesa's drivers, which headless runs need too.
depends="$depends, libgl1"

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/games/toyphone"
mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: toyphone
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk "$stage/usr" | cut -f1)
Depends: $depends
Recommends: xdg-utils
Section: games
Priority: optional
Description: pretend smartphone for young children
 A splash picture, then a phone home screen with eight app icons; each opens
 one small activity inside the same phone frame: a telephone with a cartoon
 caller, an emoji chat, a dress-up and a photo shoot, a memory game, a jigsaw
 puzzle, a colouring book and a magic picture.
 .
 Leaving the game and sharing a picture ask a grown-up first.
CONTROL
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null || fail "dpkg-deb could not build $deb"
echo "$deb"
