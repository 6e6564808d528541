#!/usr/bin/env bash
# The layers of src/ and what each may include: a layer uses the ones below it
# and never one above, and only the GUI includes the toolkit.
#   layers.sh SRC_DIR
set -euo pipefail
src=$1
declare -A allowed=(
  [platform]="platform"
  [core]="platform core"
  [device]="platform core device"
  [cli]="platform core device cli"
  [gui]="platform core device gui"
)
failed=0
for layer in "${!allowed[@]}"; do
  [ -d "$src/$layer" ] || continue
  while IFS=: read -r file line text; do
    target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' <<<"$text")
    [ -n "$target" ] || continue
    case " ${allowed[$layer]} " in
      *" $target "*) ;;
      *) echo "$file:$line: $layer includes $target: $text"; failed=1 ;;
    esac
  done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/$layer")
  if [ "$layer" != gui ]; then
    if grep -rn --include='*.h' --include='*.cpp' -E '#[[:space:]]*include[[:space:]]*<(gtk|gdk|glib|pango|cairo|X11)/' \
         "$src/$layer"; then
      echo "$layer includes the toolkit"
      failed=1
    fi
  fi
done
# Inside the GUI the same: the windows never include the application shell that
# builds them, and the shared ui/ includes no window.
if [ -d "$src/gui" ]; then
  if grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"gui/app/' \
       "$src/gui" | grep -v "^$src/gui/app/"; then
    echo "a window includes gui/app"
    failed=1
  fi
  if grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"gui/' "$src/gui/ui" |
       grep -v '"gui/ui/'; then
    echo "gui/ui includes a window"
    failed=1
  fi
fi
# hidapi's types stay inside the device layer: no other layer includes hidapi,
# nor a device header that names its types.
if grep -rn --include='*.h' --include='*.cpp' \
     -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](hidapi\.h|device/link/(hid_handle|link_handle|session_parts)\.h|device/firmware/bootloader_port\.h)' \
     "$src" | grep -v "^$src/device/"; then
  echo "hidapi's types outside the device layer"
  failed=1
fi
exit "$failed"
