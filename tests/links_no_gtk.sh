#!/usr/bin/env bash
# links_no_gtk.sh PROGRAM [LINKED]: fails when PROGRAM needs GTK, GDK or X11
# (its NEEDED entries), when they cannot be read at all, or when LINKED, the
# libraries the build links PROGRAM with, names kvgui, GTK or X11.
set -euo pipefail
program=$1
linked=${2:-}
dynamic=$(readelf -d "$program")
needed=$(grep '(NEEDED)' <<<"$dynamic" | sed 's/.*\[\(.*\)\]/\1/')
if [ -z "$needed" ]; then
  echo "$program: no NEEDED entries read" >&2
  exit 1
fi
status=0
if found=$(grep -E '^lib(gtk|gdk|X11)' <<<"$needed"); then
  echo "$program needs:" $found >&2
  status=1
fi
if found=$(tr ' ' '\n' <<<"$linked" | grep -E '^(kvgui|PkgConfig::(GTK2|X11))$'); then
  echo "$program is linked with:" $found >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "$program needs only:" $needed
exit "$status"
