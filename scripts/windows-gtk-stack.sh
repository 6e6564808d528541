#!/usr/bin/env bash
# The GTK+ 2 stack for 64-bit Windows (GLib, cairo, Pango, ATK, GDK-Pixbuf,
# GTK+ 2 and what they stand on), cross-built with Debian's MinGW-w64 from
# Debian's source packages into a prefix that is kept outside the clone:
#   ${XDG_CACHE_HOME:-~/.cache}/kvprog/gtk2-win64-<key>/
# The key covers this script, the source versions Debian's lists offer and the
# toolchain's package versions, so a second run finds the prefix and builds
# nothing. A prefix is used only once its last step has written .complete.
# Prints the prefix's path as its last line.
# Usage: scripts/windows-gtk-stack.sh [--print-prefix]   (the path only, built or not)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvprog
host=x86_64-w64-mingw32
jobs=$(nproc)
# What is built; the lanes at the end give the order.
packages=(gettext libffi pcre2 glib2.0 pixman libpng1.6 fribidi harfbuzz cairo pango1.0 gdk-pixbuf at-spi2-core gtk+2.0)

log() { echo "[gtk stack $(date +%H:%M:%S)] $*" >&2; }

# The next Debian release's source list, in a private apt state of our own: a
# source the machine's release no longer serves whole is taken from there
# (ATK's), without changing what apt-get source gives anyone else.
next_lists=$cache/apt-next
next_opts=(-o "Dir::Etc::SourceList=$next_lists/next.sources" -o Dir::Etc::SourceParts=/dev/null
           -o "Dir::State::Lists=$next_lists/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
next_release=trixie

source_versions() { # list(system|next) package -> versions, newest first
  local opts=()
  [ "$1" = next ] && opts=("${next_opts[@]}")
  apt-cache "${opts[@]}" showsrc --only-source "$2" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -ruV
}

toolchain_versions() {
  dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev meson 2>/dev/null
}

key() {
  {
    cat "$0"
    for p in "${packages[@]}"; do echo "$p $(source_versions system "$p" | tr '\n' ' ')"; done
    toolchain_versions
  } | sha256sum | cut -c1-16
}

prefix=$cache/gtk2-win64-$(key)
if [ "${1:-}" = "--print-prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

work=$cache/stack-work-${prefix##*-}
downloads=$cache/sources
mkdir -p "$work" "$downloads" "$prefix/share/licenses"
started=$SECONDS

# --- sources ------------------------------------------------------------------

next_lists_ready() {
  [ -f "$next_lists/next.sources" ] && ls "$next_lists/lists"/*Sources* >/dev/null 2>&1 && return 0
  mkdir -p "$next_lists/lists/partial"
  # The machine's own archive, the next release's suite, sources only.
  local uri
  uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$uri" ] || uri=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$next_release" > "$next_lists/next.sources"
  apt-get "${next_opts[@]}" update -qq >/dev/null 2>&1
}

# Does this Debian patch change an autotools input? Those packages are built
# from their generated configure scripts, which such a patch would make stale.
touches_autotools_inputs() {
  grep -E '^\+\+\+ ' "$1" | grep -qE '(configure\.ac|configure\.in|Makefile\.am|\.m4)([[:space:]]|$)'
}

autotools_package() { case $1 in gettext|libffi|cairo|gtk+2.0) return 0 ;; esac; return 1; }

# Patches left out on purpose, beside the autotools ones.
skipped_patch() {
  case "$1/$2" in
    # The old GtkFileSelection's navigation buttons: lstat and readlink, which
    # Windows lacks; the program uses the file chooser.
    gtk+2.0/004_gtk+-ximian-gtk2-filesel-navbutton-5.patch) return 0 ;;
    # Debian's multiarch module folder under /usr/lib.
    gtk+2.0/098_multiarch_module_path.patch) return 0 ;;
  esac
  return 1
}

# Unpacks the newest version of a source package that can be fetched with
# Debian's changes; only when no version can, the newest upstream tarball
# alone; only when the machine's release serves neither, the same from the
# next release. Sets src to its tree.
fetch() {
  local pkg=$1 whole list v upstream orig debian_part tree
  for list in system next; do
    [ "$list" = next ] && { next_lists_ready || continue; }
    for whole in yes no; do
      for v in $(source_versions "$list" "$pkg"); do
        local opts=()
        [ "$list" = next ] && opts=("${next_opts[@]}")
        v=${v#*:}
        upstream=${v%-*}
        if ! ls "$downloads/${pkg}_${upstream}".orig.tar.* >/dev/null 2>&1 ||
           ! ls "$downloads/${pkg}_${v}".{debian.tar.xz,diff.gz} >/dev/null 2>&1; then
          (cd "$downloads" && apt-get "${opts[@]}" source --download-only -qq "$pkg=$v" >/dev/null 2>&1) || true
        fi
        orig=$(ls "$downloads/${pkg}_${upstream}".orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1 || true)
        debian_part=$(ls "$downloads/${pkg}_${v}".debian.tar.xz "$downloads/${pkg}_${v}".diff.gz 2>/dev/null |
                      head -n 1 || true)
        [ -n "$orig" ] || continue
        [ "$whole" = no ] || [ -n "$debian_part" ] || continue
        tree=$work/src/$pkg
        rm -rf "$tree" && mkdir -p "$tree"
        tar xf "$orig" -C "$tree"
        src=$(ls -d "$tree"/*/ | head -n 1)
        src=${src%/}
        if [ -n "$debian_part" ]; then
          apply_debian "$pkg" "$debian_part"
          echo "$pkg $v" >> "$work/versions"
        else
          echo "$pkg $upstream (upstream tarball: no version's Debian changes are served)" >> "$work/versions"
        fi
        return 0
      done
    done
  done
  log "no source of $pkg could be fetched"
  return 1
}

apply_debian() {
  local pkg=$1 part=$2 p
  case $part in
    *.diff.gz) zcat "$part" | (cd "$src" && patch -p1 -s -f >/dev/null) ;;
    *) tar xf "$part" -C "$src" ;;
  esac
  [ -f "$src/debian/patches/series" ] || return 0
  for p in $(grep -v '^#' "$src/debian/patches/series" | awk '{print $1}'); do
    if skipped_patch "$pkg" "$p" || { autotools_package "$pkg" && touches_autotools_inputs "$src/debian/patches/$p"; }; then
      echo "  $pkg: left out $p" >> "$work/patches"
      continue
    fi
    (cd "$src" && patch -p1 -s -f < "debian/patches/$p") || { log "$pkg: $p does not apply"; return 1; }
  done
}

# What each library's licence says, for the installer to ship.
keep_licences() {
  local pkg=$1 f
  mkdir -p "$prefix/share/licenses/$pkg"
  for f in COPYING COPYING.LIB COPYING.LGPL LICENSE LICENCE COPYING.LESSER; do
    [ -f "$src/$f" ] && cp "$src/$f" "$prefix/share/licenses/$pkg/"
  done
  [ -f "$src/debian/copyright" ] && cp "$src/debian/copyright" "$prefix/share/licenses/$pkg/copyright"
  return 0
}

# --- build environments ---------------------------------------------------------

export PKG_CONFIG=pkg-config
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$host/lib/pkgconfig
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
CC=$host-gcc-posix
CXX=$host-g++-posix
# No debug information, and the C runtime's helpers inside each DLL.
cflags="-O2 -g0 -I$prefix/include"
ldflags="-L$prefix/lib -static-libgcc"

cat > "$work/cross.ini" <<EOF
[binaries]
c = '$CC'
cpp = '$CXX'
ar = '$host-gcc-ar-posix'
ranlib = '$host-gcc-ranlib-posix'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = 'pkg-config'
# The build-time tools of GLib and GDK-Pixbuf, native (the ones the build makes are .exe).
glib-compile-resources = '/usr/bin/glib-compile-resources'
glib-mkenums = '/usr/bin/glib-mkenums'
glib-genmarshal = '/usr/bin/glib-genmarshal'

[properties]
needs_exe_wrapper = true
pkg_config_libdir = '$PKG_CONFIG_LIBDIR'

[built-in options]
c_args = ['-O2', '-g0', '-I$prefix/include']
cpp_args = ['-O2', '-g0', '-I$prefix/include']
c_link_args = ['-L$prefix/lib', '-static-libgcc']
cpp_link_args = ['-L$prefix/lib', '-static-libgcc', '-static-libstdc++']

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

cat > "$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $CC)
set(CMAKE_CXX_COMPILER $CXX)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH $prefix /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_C_FLAGS_INIT "$cflags")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "$ldflags")
EOF

meson_build() { # options...
  local b=$src/_build
  meson setup "$b" "$src" --cross-file "$work/cross.ini" --prefix "$prefix" --libdir lib \
    --buildtype release --default-library shared -Dauto_features=disabled --wrap-mode nodownload "$@" >"$logs-setup" 2>&1 ||
    { tail -n 40 "$logs-setup" >&2; return 1; }
  ninja -C "$b" -j "$jobs" >"$logs-build" 2>&1 || { tail -n 40 "$logs-build" >&2; return 1; }
  ninja -C "$b" install >"$logs-install" 2>&1 || { tail -n 40 "$logs-install" >&2; return 1; }
}

cmake_build() { # options...
  local b=$src/_build
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$logs-setup" 2>&1 || { tail -n 40 "$logs-setup" >&2; return 1; }
  cmake --build "$b" -j "$jobs" >"$logs-build" 2>&1 || { tail -n 40 "$logs-build" >&2; return 1; }
  cmake --install "$b" >"$logs-install" 2>&1 || { tail -n 40 "$logs-install" >&2; return 1; }
}

configure_in() { # folder options...
  local dir=$1
  shift
  (cd "$dir" && CC=$CC CXX=$CXX CFLAGS="$cflags" CXXFLAGS="$cflags" CPPFLAGS="-I$prefix/include" LDFLAGS="$ldflags" \
     ./configure --host=$host --prefix="$prefix" --enable-shared --disable-static "$@") >"$logs-setup" 2>&1 ||
    { tail -n 40 "$logs-setup" >&2; return 1; }
}

make_in() { # folder targets...
  make -C "$1" -j "$jobs" "${@:2}" >>"$logs-build" 2>&1 || { tail -n 40 "$logs-build" >&2; return 1; }
}

# --- the packages ------------------------------------------------------------------

build_gettext() {
  # libintl alone: the toolkit's own texts (file chooser, stock buttons) in the
  # user's language. Its catalogues are UTF-8, as GTK asks for, so it needs no iconv.
  configure_in "$src/gettext-runtime" --disable-java --disable-csharp --disable-libasprintf --disable-openmp \
    --disable-curses --without-libiconv-prefix --without-emacs --disable-c++ am_cv_func_iconv=no
  make_in "$src/gettext-runtime/intl"
  make_in "$src/gettext-runtime/intl" install
}

build_libffi() {
  configure_in "$src" --disable-docs --disable-multi-os-directory
  make_in "$src"
  make_in "$src" install
}

build_pcre2() {
  cmake_build -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_SUPPORT_UNICODE=ON
}

build_glib2.0() {
  meson_build -Dtests=false -Dinstalled_tests=false -Dnls=enabled -Dman=false -Dgtk_doc=false \
    -Dlibmount=disabled -Dselinux=disabled -Dxattr=false -Dlibelf=disabled -Dsysprof=disabled -Ddtrace=false \
    -Dsystemtap=false -Dglib_debug=disabled -Doss_fuzz=disabled
}

build_pixman() {
  meson_build -Dmmx=enabled -Dsse2=enabled -Dssse3=enabled -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled
}

build_libpng1.6() {
  cmake_build -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF
}

build_fribidi() {
  meson_build -Ddocs=false
}

build_harfbuzz() {
  meson_build -Dtests=disabled -Ddocs=disabled -Dbenchmark=disabled -Dintrospection=disabled
}

build_cairo() {
  # Its configure adds _FORTIFY_SOURCE to the warning flags, which MinGW-w64
  # cannot link without libssp.
  sed -i 's/-Wp,-D_FORTIFY_SOURCE=2//' "$src/configure"
  configure_in "$src" --enable-win32 --enable-win32-font --enable-png --enable-pdf --enable-ps --disable-svg \
    --disable-xlib --disable-xcb --disable-ft --disable-fc --disable-gobject --disable-trace --disable-interpreter \
    --disable-script --disable-gtk-doc --disable-valgrind --disable-symbol-lookup --disable-full-testing
  make_in "$src/src"
  make_in "$src/src" install
}

build_pango1.0() {
  meson_build -Dcairo=enabled -Dintrospection=disabled -Dgtk_doc=false -Dinstall-tests=false
}

build_gdk-pixbuf() {
  # PNG only, built into the library: no loader modules and no loader cache to ship.
  meson_build -Dpng=enabled -Djpeg=disabled -Dtiff=disabled -Dbuiltin_loaders=png -Dgtk_doc=false -Ddocs=false \
    -Dintrospection=disabled -Dman=false -Dtests=false -Dinstalled_tests=false -Dgio_sniffing=false \
    -Dnative_windows_loaders=false -Drelocatable=true
}

build_at-spi2-core() {
  # ATK alone: libxml is asked for even then, though only the accessibility
  # bus and its tests use it.
  sed -i "s/^libxml_dep = dependency('libxml-2.0', version: libxml_req_version)$/libxml_dep = dependency('libxml-2.0', version: libxml_req_version, required: not get_option('atk_only'))/" \
    "$src/meson.build"
  meson_build -Datk_only=true -Dintrospection=disabled -Ddocs=false -Dx11=disabled
}

build_gtk+2.0() {
  configure_in "$src" --with-gdktarget=win32 --with-included-immodules --disable-cups --disable-papi \
    --disable-introspection --disable-gtk-doc --disable-man --disable-glibtest --disable-test-print-backend
  # The libraries, the input methods built in, the MS-Windows engine and the
  # translations: no demos, tests, documentation, accessibility module or print
  # backends. (Each folder on its own: SUBDIRS given to make would reach the
  # folders below too.)
  local d
  for d in po gdk gtk modules/input modules/engines; do
    make_in "$src/$d"
    make_in "$src/$d" install
  done
  make_in "$src" install-pkgconfigDATA
  # The target's own names, and the generic ones programs ask for.
  local pc
  for pc in gtk+ gdk; do cp "$prefix/lib/pkgconfig/$pc-win32-2.0.pc" "$prefix/lib/pkgconfig/$pc-2.0.pc"; done
}

build_one() {
  local pkg=$1
  [ -f "$work/done-$pkg" ] && return 0
  log "$pkg (at $((SECONDS - started)) s)"
  fetch "$pkg"
  logs=$work/log-$pkg
  : >"$logs-build"
  "build_$pkg"
  keep_licences "$pkg"
  touch "$work/done-$pkg"
}

# Two lanes side by side, so one's single-threaded configure scripts overlap
# the other's compiling; then what needs both. Each lane runs in the
# background, where a failing step ends it (set -e holds there).
lane() { local pkg; for pkg in "$@"; do build_one "$pkg"; done; }
lane gettext libffi pcre2 glib2.0 at-spi2-core &
first=$!
lane pixman libpng1.6 fribidi harfbuzz cairo &
second=$!
status=0
wait $first || status=1
wait $second || status=1
if [ $status -eq 0 ]; then
  lane gdk-pixbuf pango1.0 gtk+2.0 &
  wait $! || status=1
fi
[ $status -eq 0 ] || { log "failed; the logs are in $work"; exit 1; }

sort -u "$work/versions" > "$prefix/share/licenses/versions.txt"
[ -f "$work/patches" ] && sort -u "$work/patches" >> "$prefix/share/licenses/versions.txt"
toolchain_versions | sed 's/^/toolchain: /' >> "$prefix/share/licenses/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
log "built in $((SECONDS - started)) s: $prefix"
echo "$prefix"
