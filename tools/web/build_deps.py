#!/usr/bin/env python3
"""Builds the libraries of the browser edition from Debian's own source packages.

zlib, libpng, FreeType, SDL2, libwebp (its decoder), SDL2_image, SDL2_ttf, SDL2_mixer
and pugixml are fetched with apt through a source list of our own (the machine's
apt configuration is left alone), at the versions the desktop build links against
(libwebp: the one of the picture tools, webp), patched as Debian patches them, and
compiled to WebAssembly with emscripten into a prefix under the cache folder, one
prefix for each set of recipes. A second run with nothing changed does nothing.

    python3 tools/web/build_deps.py [--cache DIR] [--jobs N]

It prints the prefix (for -DTOYPHONE_WEB_PREFIX=...) on standard output and
its progress on standard error.
"""
import argparse
import fcntl
import hashlib
import inspect
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

# (desktop -dev package whose version is pinned, Debian source package)
PACKAGES = [
    ("zlib1g-dev", "zlib"),
    ("libpng-dev", "libpng1.6"),
    ("libfreetype-dev", "freetype"),
    ("libsdl2-dev", "libsdl2"),
    ("webp", "libwebp"),
    ("libsdl2-image-dev", "libsdl2-image"),
    ("libsdl2-ttf-dev", "libsdl2-ttf"),
    ("libsdl2-mixer-dev", "libsdl2-mixer"),
    ("libpugixml-dev", "pugixml"),
]

MIRROR = os.environ.get("TOYPHONE_DEBIAN_MIRROR", "http://deb.debian.org")
SOURCES = f"""Types: deb-src
URIs: {MIRROR}/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: {MIRROR}/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"""


def say(text):
    print(f"web-deps: {text}", file=sys.stderr, flush=True)


def run(cmd, cwd=None, env=None, log=None):
    """Runs a command; on failure shows the tail of its output and stops."""
    result = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if log is not None:
        with open(log, "a") as f:
            f.write("$ " + " ".join(map(str, cmd)) + "\n" + result.stdout)
    if result.returncode != 0:
        tail = "\n".join(result.stdout.splitlines()[-40:])
        sys.exit(f"web-deps: failed ({result.returncode}): {' '.join(map(str, cmd))}\n{tail}"
                 + (f"\nfull log: {log}" if log else ""))
    return result.stdout


def default_cache():
    if os.environ.get("TOYPHONE_WEB_CACHE"):
        return Path(os.environ["TOYPHONE_WEB_CACHE"])
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return Path(base) / "toyphone-web"


def installed_version(dev_package):
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Status}|${source:Version}", dev_package],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    except FileNotFoundError:
        sys.exit("web-deps: dpkg-query not found: this needs a Debian system")
    status, _, version = out.partition("|")
    if "install ok installed" not in status or not version:
        sys.exit(f"web-deps: {dev_package} is not installed; run tools/setup.sh first "
                 "(the browser build uses the desktop build's library versions)")
    return version


def upstream(version):
    """1:1.2.13.dfsg-1 -> 1.2.13.dfsg (no epoch, no Debian revision)."""
    version = version.split(":", 1)[-1]
    return version.rsplit("-", 1)[0] if "-" in version else version


class Apt:
    """apt-get and apt-cache on a private source list, lists and cache."""

    def __init__(self, root):
        self.root = root
        parts = root / "sources.list.d"
        parts.mkdir(parents=True, exist_ok=True)
        (parts / "debian-src.sources").write_text(SOURCES)
        for d in ("lists/partial", "cache/archives/partial"):
            (root / d).mkdir(parents=True, exist_ok=True)
        self.options = [
            "-o", "Dir::Etc::sourcelist=/dev/null",
            "-o", f"Dir::Etc::sourceparts={parts}",
            "-o", f"Dir::State::Lists={root / 'lists'}",
            "-o", f"Dir::Cache={root / 'cache'}",
            "-o", "Debug::NoLocking=1",
        ]
        self.updated = False

    def update(self):
        if not self.updated:
            say("reading Debian's source lists")
            run(["apt-get", *self.options, "update"])
            self.updated = True

    def versions(self, source):
        """Source versions the archive offers, newest first."""
        if not any((self.root / "lists").glob("*Sources*")):
            self.update()
        out = subprocess.run(["apt-cache", *self.options, "showsrc", "--only-source", source],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        found = [line.split(":", 1)[1].strip() for line in out.splitlines() if line.startswith("Version:")]
        newest_first = []
        for v in found:
            if v not in newest_first:
                newest_first.append(v)
        newest_first.sort(key=lambda v: _DebVersion(v), reverse=True)
        return newest_first

    def download(self, source, version, into):
        into.mkdir(parents=True, exist_ok=True)
        # apt's download sandbox user must be able to write there.
        os.chmod(into, 0o777)
        result = subprocess.run(["apt-get", *self.options, "source", "--download-only", f"{source}={version}"],
                                cwd=into, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return result.returncode == 0 and any(into.glob("*.dsc"))


class _DebVersion:
    """Orders Debian version strings as dpkg does."""

    def __init__(self, text):
        self.text = text

    def __lt__(self, other):
        return subprocess.run(["dpkg", "--compare-versions", self.text, "lt", other.text]).returncode == 0

    def __eq__(self, other):
        return self.text == other.text


def fetch(apt, source, wanted, sources_dir):
    """Unpacked Debian source tree of `source` at `wanted`, or at the nearest
    revision of the same upstream version when the archive no longer serves
    it. Returns (version, tree). What was fetched before is taken from the
    cache without asking the archive."""
    def tree_of(version):
        return sources_dir / f"{source}_{version}" / "tree"

    cached = [d.parent.parent.name.split("_", 1)[1] for d in sources_dir.glob(f"{source}_*/tree/.unpacked")]
    cached = [v for v in cached if upstream(v) == upstream(wanted)]
    if wanted in cached:
        return wanted, tree_of(wanted)
    for attempt in range(2):
        offered = apt.versions(source)
        candidates = [wanted] if wanted in offered else []
        candidates += [v for v in offered if upstream(v) == upstream(wanted) and v != wanted]
        if wanted in candidates or attempt:
            break
        apt.update()
    if cached and wanted not in candidates:
        cached.sort(key=_DebVersion, reverse=True)
        return cached[0], tree_of(cached[0])
    for version in candidates:
        tree = tree_of(version)
        download = tree.parent / "download"
        if download.exists():
            shutil.rmtree(download)
        say(f"fetching {source} {version}")
        if not apt.download(source, version, download):
            say(f"{source} {version} is listed but cannot be downloaded")
            continue
        if tree.exists():
            shutil.rmtree(tree)
        dsc = next(download.glob("*.dsc"))
        # apt has checked every file against the archive's signed index; dpkg-source checks them
        # against the .dsc again (its own signature would need debian-keyring, and adds nothing).
        run(["dpkg-source", "-x", str(dsc), str(tree)])
        (tree / ".unpacked").touch()
        return version, tree
    sys.exit(f"web-deps: Debian's archive has no source of {source} {upstream(wanted)} "
             f"(the desktop build uses {wanted})")


def emscripten_version():
    return run(["emcc", "--version"]).splitlines()[0]


class Builder:
    def __init__(self, prefix, work, jobs):
        self.prefix = prefix
        self.work = work
        self.jobs = jobs
        self.env = dict(os.environ)
        # Debian's emcc finds acorn (its JavaScript parser) here.
        self.env.setdefault("NODE_PATH", "/usr/share/nodejs")
        self.log = work / "build.log"

    def cmake(self, name, tree, options, optimise="-Oz"):
        """Builds and installs one library; compiled for size unless told
        otherwise, as the game's own code is (platform/web/WebBuild.cmake)."""
        build = self.work / name
        if build.exists():
            shutil.rmtree(build)
        p = self.prefix
        common = [
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DCMAKE_C_FLAGS_RELEASE={optimise} -DNDEBUG", f"-DCMAKE_CXX_FLAGS_RELEASE={optimise} -DNDEBUG",
            f"-DCMAKE_INSTALL_PREFIX={p}",
            f"-DCMAKE_PREFIX_PATH={p}",
            f"-DCMAKE_FIND_ROOT_PATH={p}",
            "-DBUILD_SHARED_LIBS=OFF",
            f"-DZLIB_LIBRARY={p}/lib/libz.a",
            f"-DZLIB_INCLUDE_DIR={p}/include",
        ]
        run(["emcmake", "cmake", "-S", str(tree), "-B", str(build), *common, *options], env=self.env, log=self.log)
        run(["cmake", "--build", str(build), "-j", str(self.jobs)], env=self.env, log=self.log)
        run(["cmake", "--install", str(build)], env=self.env, log=self.log)

    def zlib(self, tree):
        # zlib's CMake build needs a Windows resource file that Debian's tarball drops.
        build = self.work / "zlib"
        if build.exists():
            shutil.rmtree(build)
        shutil.copytree(tree, build)
        # Compiled for size, as the other libraries are.
        run(["emconfigure", "./configure", "--static", f"--prefix={self.prefix}"], cwd=build,
            env={**self.env, "CFLAGS": "-Oz"}, log=self.log)
        run(["emmake", "make", f"-j{self.jobs}", "install"], cwd=build, env=self.env, log=self.log)

    def libpng(self, tree):
        self.cmake("libpng", tree, ["-DPNG_SHARED=OFF", "-DPNG_STATIC=ON", "-DPNG_TESTS=OFF",
                                    "-DPNG_EXECUTABLES=OFF", "-DPNG_HARDWARE_OPTIMIZATIONS=OFF",
                                    "-Dld-version-script=OFF"])

    def freetype(self, tree):
        # The page draws one TrueType font, hinted by its own instructions:
        # only the TrueType driver and the anti-aliasing renderer are
        # registered, and the options for what that font does not hold (no
        # bitmaps, colour layers, variations, compressed or Mac files) are
        # off, so the linker leaves the rest out of the page. The font's
        # glyphs are drawn as the desktop's full FreeType draws them.
        source = self.work / "freetype-source"
        if source.exists():
            shutil.rmtree(source)
        shutil.copytree(tree, source)
        config = source / "include" / "freetype" / "config"
        (config / "ftmodule.h").write_text(
            "FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\n"
            "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )\n"
            "FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )\n")
        options = (config / "ftoption.h").read_text()
        for name in ("FT_CONFIG_OPTION_USE_LZW", "FT_CONFIG_OPTION_USE_ZLIB", "FT_CONFIG_OPTION_POSTSCRIPT_NAMES",
                     "FT_CONFIG_OPTION_ADOBE_GLYPH_LIST", "FT_CONFIG_OPTION_MAC_FONTS",
                     "FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK", "FT_CONFIG_OPTION_INCREMENTAL",
                     "FT_CONFIG_OPTION_SVG", "TT_CONFIG_OPTION_EMBEDDED_BITMAPS", "TT_CONFIG_OPTION_COLOR_LAYERS",
                     "TT_CONFIG_OPTION_POSTSCRIPT_NAMES", "TT_CONFIG_OPTION_GX_VAR_SUPPORT", "TT_CONFIG_OPTION_BDF"):
            options, found = re.subn(rf"^#define {name}\b.*$", f"/* {name}: not on the page */", options,
                                     flags=re.M)
            if found != 1:
                sys.exit(f"web-deps: FreeType's ftoption.h has no {name} to turn off")
        (config / "ftoption.h").write_text(options)
        self.cmake("freetype", source, ["-DFT_DISABLE_ZLIB=ON", "-DFT_DISABLE_BZIP2=ON", "-DFT_DISABLE_PNG=ON",
                                        "-DFT_DISABLE_HARFBUZZ=ON", "-DFT_DISABLE_BROTLI=ON"])

    def sdl2(self, tree):
        # Only what the page uses: no joysticks, haptics, sensors or power
        # readings, no video or audio drivers besides the browser's, SDL's
        # own small iconv (UTF-8 and friends) instead of the C library's
        # tables, and of the software blitters only the conversions that
        # loading a picture of any colour type, and text, needs.
        lean = " ".join(f"-DSDL_{name}=0" for name in ("HAVE_BLIT_0", "HAVE_BLIT_A", "HAVE_BLIT_AUTO", "HAVE_RLE",
                                                       "HAVE_YUV", "VIDEO_RENDER_SW"))
        self.cmake("sdl2", tree, ["-DSDL_SHARED=OFF", "-DSDL_STATIC=ON", "-DSDL_TEST=OFF",
                                  "-DSDL_JOYSTICK=OFF", "-DSDL_HAPTIC=OFF", "-DSDL_HIDAPI=OFF", "-DSDL_SENSOR=OFF",
                                  "-DSDL_POWER=OFF", "-DSDL_SYSTEM_ICONV=OFF", "-DSDL_DISKAUDIO=OFF",
                                  "-DSDL_DUMMYVIDEO=OFF", "-DSDL_OFFSCREEN=OFF", "-DSDL_ASSERTIONS=disabled",
                                  f"-DCMAKE_C_FLAGS={lean}"])

    def libwebp(self, tree):
        # Only the decoder library: the page's pictures are WebP. Compiled
        # for speed: at -Oz it decodes them in twice the time, for 10 kB less
        # code as sent.
        tools = ["ANIM_UTILS", "CWEBP", "DWEBP", "GIF2WEBP", "IMG2WEBP", "VWEBP", "WEBPINFO", "LIBWEBPMUX",
                 "WEBPMUX", "EXTRAS", "WEBP_JS"]
        self.cmake("libwebp", tree, [*[f"-DWEBP_BUILD_{t}=OFF" for t in tools], "-DWEBP_ENABLE_SIMD=OFF",
                                     "-DWEBP_USE_THREAD=OFF", "-DWEBP_NEAR_LOSSLESS=OFF"], optimise="-O3")

    def sdl2_image(self, tree):
        formats = ["AVIF", "BMP", "GIF", "JPG", "JXL", "LBM", "PCX", "PNM", "QOI", "SVG", "TGA", "TIF",
                   "XCF", "XPM", "XV"]
        self.cmake("sdl2_image", tree, [
            "-DSDL2IMAGE_SAMPLES=OFF", "-DSDL2IMAGE_VENDORED=OFF", "-DSDL2IMAGE_DEPS_SHARED=OFF",
            # Only WebP, the page's pictures, by libwebp: the page reads no PNG
            # (libpng only writes the photo it offers).
            "-DSDL2IMAGE_BACKEND_STB=OFF", "-DSDL2IMAGE_PNG=OFF",
            "-DSDL2IMAGE_WEBP=ON", "-DSDL2IMAGE_WEBP_SHARED=OFF",
            f"-Dwebp_LIBRARY={self.prefix}/lib/libwebpdecoder.a", f"-Dwebp_INCLUDE_PATH={self.prefix}/include",
            *[f"-DSDL2IMAGE_{f}=OFF" for f in formats]])

    def sdl2_ttf(self, tree):
        self.cmake("sdl2_ttf", tree, ["-DSDL2TTF_SAMPLES=OFF", "-DSDL2TTF_VENDORED=OFF", "-DSDL2TTF_HARFBUZZ=OFF"])

    def sdl2_mixer(self, tree):
        off = ["CMD", "FLAC", "MOD", "MIDI", "OPUS", "MP3_MPG123"]
        self.cmake("sdl2_mixer", tree, [
            "-DSDL2MIXER_SAMPLES=OFF", "-DSDL2MIXER_VENDORED=OFF", "-DSDL2MIXER_DEPS_SHARED=OFF",
            # The page's sounds are Ogg Vorbis (by stb_vorbis), the shortest MP3 (by dr_mp3).
            "-DSDL2MIXER_MP3=ON", "-DSDL2MIXER_MP3_DRMP3=ON", "-DSDL2MIXER_VORBIS=STB", "-DSDL2MIXER_WAVE=ON",
            *[f"-DSDL2MIXER_{o}=OFF" for o in off]])

    def pugixml(self, tree):
        self.cmake("pugixml", tree, ["-DPUGIXML_BUILD_TESTS=OFF"])


def built_key(stamp):
    try:
        return stamp.read_text().split()[-1]
    except (OSError, IndexError):
        return None


def start_from(prefix, cache, sources, keys):
    """Makes the new prefix a copy of the cached one that shares the longest
    run of libraries with it (from the first on), paths in its
    configuration files moved over; the others are rebuilt in it."""
    best, shared = None, 0
    for other in sorted(cache.glob("prefix*")):
        marks = other / "share" / "toyphone-web"
        same = 0
        for source, key in zip(sources, keys):
            if built_key(marks / f"{source}.built") != key:
                break
            same += 1
        if same > shared:
            best, shared = other, same
    if best is None:
        return
    say(f"starting from {best.name}, which has {shared} of {len(sources)} libraries")
    part = prefix.with_name(prefix.name + ".part")
    if part.exists():
        shutil.rmtree(part)
    shutil.copytree(best, part, symlinks=True)
    for path in part.rglob("*"):
        if path.is_file() and not path.is_symlink() and path.suffix in (".pc", ".cmake", "") and \
                path.stat().st_size < 1 << 20:
            try:
                text = path.read_text()
            except UnicodeDecodeError:
                continue
            if str(best) in text:
                path.write_text(text.replace(str(best), str(prefix)))
    part.rename(prefix)


STEPS = {
    "zlib": Builder.zlib,
    "libpng1.6": Builder.libpng,
    "freetype": Builder.freetype,
    "libsdl2": Builder.sdl2,
    "libwebp": Builder.libwebp,
    "libsdl2-image": Builder.sdl2_image,
    "libsdl2-ttf": Builder.sdl2_ttf,
    "libsdl2-mixer": Builder.sdl2_mixer,
    "pugixml": Builder.pugixml,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cache", type=Path, default=default_cache())
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    for tool in ("emcc", "emcmake", "emconfigure", "apt-get", "dpkg-source"):
        if not shutil.which(tool):
            sys.exit(f"web-deps: {tool} not found; install emscripten, node-acorn and dpkg-dev "
                     "(tools/setup.sh does)")

    cache = args.cache.resolve()
    # One build at a time: a second one would remove and rebuild folders the first is using.
    cache.mkdir(parents=True, exist_ok=True)
    lock = open(cache / "lock", "a")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        say(f"waiting for another build of the web libraries in {cache}")
        fcntl.flock(lock, fcntl.LOCK_EX)
    apt = Apt(cache / "apt")
    resolved = []
    for dev, source in PACKAGES:
        wanted = installed_version(dev)
        version, tree = fetch(apt, source, wanted, cache / "sources")
        if version != wanted:
            say(f"{source} {wanted} is no longer in Debian's archive; using {version}")
        resolved.append((source, version, tree))

    # Each library's key chains the toolchain, its recipe and everything built
    # before it, so changing one recipe rebuilds that library and the ones after.
    shared = emscripten_version() + inspect.getsource(Builder.__init__) + inspect.getsource(Builder.cmake)
    key = hashlib.sha256(shared.encode()).hexdigest()
    keys = []
    for source, version, _ in resolved:
        key = hashlib.sha256(f"{key} {source} {version} {inspect.getsource(STEPS[source])}".encode()).hexdigest()
        keys.append(key)
    # One prefix per set of recipes, so that builds of other settings (another
    # branch's) keep theirs; a new set starts from a copy of the prefix that
    # has the most of its libraries built already.
    prefix = cache / f"prefix-{keys[-1][:16]}"
    if not prefix.exists():
        start_from(prefix, cache, [source for source, _, _ in resolved], keys)
    work = cache / "build"
    work.mkdir(parents=True, exist_ok=True)
    builder = Builder(prefix, work, args.jobs)
    marks = prefix / "share" / "toyphone-web"
    for (source, version, tree), key in zip(resolved, keys):
        stamp = marks / f"{source}.built"
        if built_key(stamp) == key:
            continue
        say(f"building {source} {version} (log: {builder.log})")
        STEPS[source](builder, tree)
        licence = marks / "licences" / f"{source}.copyright"
        licence.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(tree / "debian" / "copyright", licence)
        stamp.write_text(f"{source} {version} {key}\n")
    (marks / "versions.txt").write_text("".join(f"{s} {v}\n" for s, v, _ in resolved))
    say("ready")
    print(prefix)


if __name__ == "__main__":
    try:
        main()
    except OSError as e:
        sys.exit(f"web-deps: {e}")
