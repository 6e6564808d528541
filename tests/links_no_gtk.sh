#!/usr/bin/env bash
# links_no_gtk.sh PROGRAM: fails when PROGRAM needs GTK, GDK or X11 (its
# NEEDED entries), or when they cannot be read at all.
set -euo pipefail
program=$1
dynamic=$(readelf -d "$program")
needed=$(grep '(NEEDED)' <<<"$dynamic" | sed 's/.*\[\(.*\)\]/\1/')
if [ -z "$needed" ]; then
  echo "$program: no NEEDED entries read" >&2
  exit 1
fi
if found=$(grep -E '^lib(gtk|gdk|X11)' <<<"$needed"); then
  echo "$program links:" $found >&2
  exit 1
fi
echo "$program needs only:" $needed
