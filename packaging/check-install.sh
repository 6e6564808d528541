#!/usr/bin/env bash
# Checks that an installation holds every file the desktop and the package
# need, and that the files are valid:
#   check-install.sh PREFIX             a staged tree, e.g. stage/usr or the unpacked .deb's usr
#   check-install.sh --install BUILD    installs BUILD into a temporary prefix first
# --strict makes a missing validator (desktop-file-validate, appstreamcli, man)
# an error instead of a skipped check; CI runs it so.
set -euo pipefail

strict=false
if [ "${1:-}" = "--strict" ]; then strict=true; shift; fi
build=""
if [ "${1:-}" = "--install" ]; then
  build=$2
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  cmake --install "$2" --prefix "$stage/usr" >/dev/null
  prefix=$stage/usr
else
  prefix=${1:?usage: check-install.sh [--strict] PREFIX | --install BUILD}
fi
version=${KV_VERSION:-$(sed -n 's/^project(kvprog VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
skip() {
  if $strict; then fail "$1 is not installed"; else echo "skipped: $1 is not installed" >&2; fi
}
need() { [ -f "$prefix/$1" ] || fail "missing $1"; }

# Width and height from a PNG file's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

need bin/kvprog
if [ -x "$prefix/bin/kvprog" ]; then
  got=$(env -u DISPLAY "$prefix/bin/kvprog" --version) || fail "kvprog --version failed"
  [ "$got" = "kvprog $version" ] || fail "kvprog --version says '$got', the package is $version"
fi

need bin/kvprog-cli
need share/man/man1/kvprog-cli.1.gz
# The commands kvprog-cli --help names: the man page and the completion follow every one.
cli_commands=""
if [ -x "$prefix/bin/kvprog-cli" ]; then
  help=$(env -u DISPLAY "$prefix/bin/kvprog-cli" --help) || fail "kvprog-cli --help failed"
  cli_commands=$(printf '%s\n' "$help" | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p')
  [ -n "$cli_commands" ] || fail "kvprog-cli --help names no command"
fi
if [ -f "$prefix/share/man/man1/kvprog-cli.1.gz" ]; then
  gzip -t "$prefix/share/man/man1/kvprog-cli.1.gz" || fail "kvprog-cli.1.gz is not gzip"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/kvprog-cli.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "kvprog-cli.1: $warnings"
  fi
  for command in $cli_commands; do
    # An entry of its own: a tagged paragraph in the COMMANDS section that starts with the command.
    gzip -dc "$prefix/share/man/man1/kvprog-cli.1.gz" | sed -n '/^\.SH COMMANDS/,/^\.SH OPTIONS/p' |
      grep -A1 '^\.TP' | grep -q "^\.B[IR]* \"\?$command\b" ||
      fail "kvprog-cli.1 has no entry for $command"
  done
fi
completion=share/bash-completion/completions/kvprog-cli
need "$completion"
if [ -f "$prefix/$completion" ]; then
  bash -n "$prefix/$completion" || fail "$completion is not valid bash"
  # Completing the first word offers every command; bash-completion's own
  # helpers are stood in for, as it may not be installed here.
  offered=$(bash -c '
    _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
    _filedir() { :; }
    source "$1"
    COMP_WORDS=(kvprog-cli ""); COMP_CWORD=1
    _kvprog_cli
    printf "%s\n" "${COMPREPLY[@]}"' check "$prefix/$completion") || fail "$completion does not complete"
  for command in $cli_commands; do
    printf '%s\n' "$offered" | grep -qx "$command" || fail "$completion does not offer $command"
  done
fi

need share/applications/kvprog.desktop
if [ ! -f "$prefix/share/applications/kvprog.desktop" ]; then
  :
elif command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/kvprog.desktop" || fail "kvprog.desktop does not validate"
else
  skip desktop-file-validate
fi

need share/icons/hicolor/scalable/apps/kvprog.svg
for size in 48 256; do
  png=share/icons/hicolor/${size}x${size}/apps/kvprog.png
  need "$png"
  [ ! -f "$prefix/$png" ] || [ "$(png_size "$prefix/$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done

metainfo=share/metainfo/org.kvprog.kvprog.metainfo.xml
need "$metainfo"
if [ ! -f "$prefix/$metainfo" ]; then
  :
elif command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/$metainfo" >/dev/null || fail "$metainfo does not validate"
else
  skip appstreamcli
fi

need share/man/man1/kvprog.1.gz
if [ -f "$prefix/share/man/man1/kvprog.1.gz" ]; then
  gzip -t "$prefix/share/man/man1/kvprog.1.gz" || fail "kvprog.1.gz is not gzip"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/kvprog.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "kvprog.1: $warnings"
  else
    skip man
  fi
fi

rule=lib/udev/rules.d/70-kvprog.rules
need "$rule"
for product in f1f7 f1f5; do
  grep -q "^SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"12aa\", ATTRS{idProduct}==\"$product\", TAG+=\"uaccess\"" \
    "$prefix/$rule" 2>/dev/null || fail "$rule does not give access to 12aa:$product"
done

need share/doc/kvprog/copyright
need share/doc/kvprog/changelog.gz
if [ -f "$prefix/share/doc/kvprog/changelog.gz" ]; then
  head=$(gzip -dc "$prefix/share/doc/kvprog/changelog.gz" | head -n 1)
  [[ "$head" == "kvprog ($version) "* ]] || fail "the changelog's first entry is '$head', the package is $version"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installation complete: $prefix"
