#!/bin/sh
# Makes the Debian package of a build and checks it as a software centre and a
# player would meet it: lintian reports no errors, the launcher and the
# AppStream metainfo validate, and the program extracted from the package
# into a scratch folder runs headless and draws the same splash as the build.
#   sh check_deb.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -eu
source=$1 build=$2 work=$3
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work/extracted" "$work/packaged" "$work/built"
# Made from the build seen read-only but for the work folder (mounts of
# their own, gone with the namespace).
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  deb=$(unshare --mount sh -c 'mount --bind "$1" "$1" && mount --bind "$3" "$3" && mount -o remount,bind,ro "$1" &&
      ! touch "$1/.writable" 2>/dev/null && exec sh "$2" "$1" "$3"' \
    sh "$build" "$source/tools/deb/make_deb.sh" "$work") || fail "no package was made from the read-only build"
else
  echo "not root: the package is made from the build as it is, not from a read-only one"
  deb=$(sh "$source/tools/deb/make_deb.sh" "$build" "$work") || fail "no package was made"
fi
case "$deb" in
  */toyphone_*_*.deb) ;;
  *) fail "the package is called $deb" ;;
esac

# Its scratch files go in the test's folder, not the system's temporary one.
mkdir -p "$work/tmp"
TMPDIR="$work/tmp" lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian reports errors"; }
dpkg-deb -x "$deb" "$work/extracted"
root="$work/extracted"
desktop-file-validate "$root/usr/share/applications/toyphone.desktop" || fail "the launcher does not validate"
grep -q '^Exec=/usr/games/toyphone$' "$root/usr/share/applications/toyphone.desktop" || fail "the launcher does not start /usr/games/toyphone"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.toyphone.Toyphone.metainfo.xml" ||
  fail "the AppStream metainfo does not validate"
# Both speak every language of the catalogue.
for lang in $(grep -v '^#' "$source/po/LINGUAS"); do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$root/usr/share/applications/toyphone.desktop" || fail "the launcher has no $key[$lang]"
  done
  for element in name summary p li; do
    grep -q "<$element xml:lang=\"$lang\">" "$root/usr/share/metainfo/org.toyphone.Toyphone.metainfo.xml" ||
      fail "the metainfo has no $element in $lang"
  done
done
for f in usr/share/man/man6/toyphone.6.gz usr/share/icons/hicolor/256x256/apps/toyphone.png \
         usr/share/icons/hicolor/scalable/apps/toyphone.svg usr/share/doc/toyphone/copyright; do
  [ -f "$root/$f" ] || fail "not in the package: $f"
done
# The manual page tells a grown-up what the corner does.
manual=$(MANWIDTH=200 man -l "$root/usr/share/man/man6/toyphone.6.gz" 2>/dev/null)
for words in "The grown-ups' corner" "Play time" "goodnight screen"; do
  printf '%s' "$manual" | grep -q "$words" || fail "the manual page says nothing of: $words"
done
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "the package does not depend on the libraries it links"
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )libgl1(,|$)' || fail "the package does not depend on libgl1, which SDL opens"

printf 'shot splash.png\n' > "$work/splash.tour"
for run in "$root/usr/games/toyphone packaged" "$build/toyphone built"; do
  set -- $run
  (cd "$work/$2" && env -u TOYPHONE_DATA "$1" --headless --clock 10:10 --seed 7 --writable "$work/$2" \
     --script "$work/splash.tour" > log.txt 2>&1) || { cat "$work/$2/log.txt"; fail "$1 did not run the tour"; }
  if grep -E "cannot|not found|failed" "$work/$2/log.txt"; then fail "$1 could not load everything"; fi
done
[ "$(md5sum < "$work/packaged/splash.png")" = "$(md5sum < "$work/built/splash.png")" ] ||
  fail "the packaged game draws another splash than the built one"
rm -rf "$work"
echo "package: ok"
