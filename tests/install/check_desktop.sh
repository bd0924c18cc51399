#!/usr/bin/env bash
# Validates the desktop entry and checks that it opens a profile (a file manager's %f,
# after "--", so that no name is taken for an option; from the menu, without a file,
# the pad comes up with its built-in buttons), for the file type of profiles, whose
# shared-mime-info entry gives *.kfp that type.  Skipped when desktop-file-validate or
# update-mime-database is not installed (tests/skip.sh: a failure under CI=true).
#
# usage: check_desktop.sh ENTRY MIME_XML
set -uo pipefail
. "$(dirname "$0")/../skip.sh"
entry=$1 mime=$2
need_tool desktop-file-validate desktop-file-utils
need_tool update-mime-database shared-mime-info
out=$(desktop-file-validate "$entry" 2>&1) || { echo "FAIL: $out"; exit 1; }
[ -z "$out" ] || { echo "FAIL: desktop-file-validate reports: $out"; exit 1; }
exec_line=$(grep '^Exec=' "$entry")
# The executable by its absolute path: KWin grants its globals to the file that runs.
case $exec_line in
  Exec=/*/keyflick\ --\ %f) ;;
  *) echo "FAIL: $entry should start the installed keyflick by its absolute path with one profile after --, not '$exec_line'"; exit 1 ;;
esac
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management' "$entry" ||
  { echo "FAIL: $entry does not ask KWin for fake input and the window list"; exit 1; }
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
grep -qx "MimeType=$type;" "$entry" || { echo "FAIL: $entry does not name the type $type of $mime"; exit 1; }
# A data directory of its own, named in XDG_DATA_DIRS, as /usr/share is.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
db=$data/mime
mkdir -p "$db/packages"
cp "$mime" "$db/packages/keyflick.xml"
out=$(XDG_DATA_HOME=$data XDG_DATA_DIRS=$data update-mime-database "$db" 2>&1) ||
  { echo "FAIL: update-mime-database refuses $mime: $out"; exit 1; }
[ -z "$out" ] || { echo "FAIL: update-mime-database warns about $mime: $out"; exit 1; }
grep -q "^50:$type:\*\.kfp\$" "$db/globs2" || { echo "FAIL: *.kfp is not of the type $type: $(cat "$db/globs2")"; exit 1; }
grep -qx 'Icon=keyflick' "$entry" || { echo "FAIL: $entry does not name the installed icon keyflick"; exit 1; }
echo "desktop entry valid: $entry; *.kfp is $type"
