#!/usr/bin/env bash
# The installed tree's check, a stage of the test command: installs a build folder into a temporary
# prefix (DESTDIR), moves the build folder away, and checks what a user would meet:
#   - the desktop entry and the AppStream metainfo pass their validators, and each hicolor icon is
#     the size its folder says;
#   - the manual pages render without a warning, the copyright file is Debian's machine-readable
#     form with the licences the metainfo gives, and the changelog's latest entry is the release;
#   - no installed binary finds a library in the build tree, or misses one (ldd, RUNPATH);
#   - no RUNPATH (or RPATH) of a binary of the build folder or of the installed tree has an empty
#     entry (a leading or trailing colon, or two together), which the loader takes as the current
#     folder: a program started from a folder holding a library of that name would load it;
#   - started as a user who is not root (nobody, when the check runs as root) with a new home and
#     none of our variables but the registry's machine part (a file of the user's here, standing
#     in for the folder an administrator lets the station's users write, as the package does): the
#     station generator makes a station with the first start's presets, the program schedules a day
#     of it unattended and sends it (exit 0), making its playout systems' folder in the user's data
#     folder, started as cron does (no display, no window system named, no runtime folder) and
#     printing no line of Qt's; --version and --help answer without a display; and the engine
#     settings program starts offscreen and runs until it is closed;
#   - run as root, two users of one group share a settings folder and a data folder made as the
#     package makes them: both schedule the same station (exit 0), and all either made there stays
#     the group's to write; a data folder in one user's own folder is named to the other (exit 12);
#   - nothing was written into the installed tree.
# The build folder is put back however the check ends.
#
#   scripts/check-install.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?usage: check-install.sh BUILD}")
work=$(mktemp -d "${TMPDIR:-/tmp}/sonavel-install.XXXXXX")
chmod 755 "$work"
away="$build.away-$$"
fail() {
  echo "install: $*" >&2
  failed=1
}
failed=0
restore() {
  [ -d "$away" ] && mv "$away" "$build"
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap restore EXIT
trap "exit 130" INT TERM

root=$work/root
prefix=$root/usr/local
DESTDIR=$root cmake --install "$build" --prefix /usr/local >"$work/install.log" || {
  cat "$work/install.log" >&2
  exit 1
}

desktop-file-validate "$prefix/share/applications/sonavel.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml || fail "the metainfo does not validate"
python3 - "$prefix/share/icons/hicolor" <<'PY' || fail "an icon is not the size of its folder"
import glob, os, struct, sys
icons = glob.glob(os.path.join(sys.argv[1], '*x*', 'apps', 'sonavel.png'))
bad = [path for path in icons
       if '%dx%d' % struct.unpack('>II', open(path, 'rb').read(24)[16:24]) != path.split('/')[-3]]
print('\n'.join(bad))
sys.exit(1 if bad or len(icons) < 4 else 0)
PY
for page in sonavel sonavel-stationgen; do
  manual=$prefix/share/man/man1/$page.1.gz
  if [ ! -f "$manual" ]; then
    fail "no manual page $manual"
  elif ! warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null) || [ -n "$warnings" ]; then
    fail "the manual page $page.1 does not render cleanly: $warnings"
  fi
done
python3 scripts/check-copyright.py "$prefix/share/doc/sonavel/copyright" "$prefix"/share/metainfo/*.metainfo.xml ||
  fail "the copyright file is not the machine-readable form with the licences the metainfo gives"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$prefix"/share/metainfo/*.metainfo.xml)
changelog=$prefix/share/doc/sonavel/changelog.gz
logged=$(gzip -dc "$changelog" 2>&1 | dpkg-parsechangelog -l - -S Version 2>&1) || logged="unreadable: $logged"
[ "$logged" = "$release" ] || fail "the changelog's latest version is $logged, the release $release"

# Each RUNPATH or RPATH of a binary, one a line (none when it has none).
runpaths() {
  readelf -d "$1" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p'
}
no_empty_runpath_entry() {
  local path
  while IFS= read -r path; do
    if [ -z "$path" ] || [[ "$path" == :* || "$path" == *: || "$path" == *::* ]]; then
      fail "$1 has an empty RUNPATH entry, which the loader takes as the current folder: [$path]"
    fi
  done < <(runpaths "$1")
}
while IFS= read -r -d '' binary; do
  if readelf -h "$binary" >/dev/null 2>&1; then
    no_empty_runpath_entry "$binary"
  fi
done < <(find "$build" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) ! -path '*/CMakeFiles/*' -print0)

mv "$build" "$away"
binaries=("$prefix"/bin/* "$prefix"/lib/sonavel/*.so "$prefix/lib/sonavel/GlissTweak")
for binary in "${binaries[@]}"; do
  libraries=$(ldd "$binary" 2>&1) || fail "ldd cannot read $binary"
  if grep -q 'not found' <<<"$libraries"; then
    fail "$binary misses a library: $(grep 'not found' <<<"$libraries" | tr -s ' \t' ' ')"
  fi
  if grep -qF -e "$build" -e "$away" <<<"$libraries$(readelf -d "$binary")"; then
    fail "$binary looks into the build folder"
  fi
  no_empty_runpath_entry "$binary"
done

# The user: nobody when the check runs as root; the installed tree is the user's to read only.
home=$work/home
mkdir -p "$home/runtime" "$home/machine"
chmod 700 "$home/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod -R a-w "$root"
find "$root" | sort >"$work/before"
user_run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8 \
    SONAVEL_MACHINE_REGISTRY="$home/machine/machine.ini" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$@" </dev/null
}

data=$home/.local/share/sonavel
user_run mkdir -p "$data" "$home/playout"
user_run "$prefix/bin/sonavel-stationgen" --songs 200 --links 40 --history-days 7 --first-start \
  --playout-path "$home/playout" "$data/station.mdb" >"$work/stationgen.log" 2>&1 ||
  fail "the station generator failed: $(tail -n 5 "$work/stationgen.log")"
# As cron starts it: no display, no window system named, no runtime folder.
cron_run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
    SONAVEL_MACHINE_REGISTRY="$home/machine/machine.ini" ASAN_OPTIONS=detect_leaks=0 "$@" </dev/null
}
status=0
cron_run "$prefix/bin/sonavel" /SCHEDULE /QUIT /DATABASE=station /start=nowday+1T00:00 /end=nowday+1T23:00 \
  >"$work/sonavel.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the unattended run ended with $status: $(tail -n 5 "$work/sonavel.log")"
if grep -E '^(Q[A-Z][A-Za-z]*|qt\.[a-z.]+)[:( ]|XDG_RUNTIME_DIR' "$work/sonavel.log" >&2; then
  fail "the unattended run printed Qt's lines"
fi
for switch in --version --help; do
  status=0
  cron_run "$prefix/bin/sonavel" "$switch" >"$work/switch.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && [ -s "$work/switch.log" ] || fail "sonavel $switch ended with $status: $(tail -n 5 "$work/switch.log")"
done
[ -d "$data/Playout" ] || fail "the playout systems' folder was not made in $data"
[ -n "$(ls -A "$home/playout")" ] || fail "nothing was sent to $home/playout"
status=0
user_run timeout -s TERM 5 "$prefix/lib/sonavel/GlissTweak" >"$work/glisstweak.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the engine settings program ended with $status: $(tail -n 5 "$work/glisstweak.log")"

# Two users of the station's group share the data folder and the settings, as the package's
# folders let them (root:group 2775, here under $work): the first makes the station there and
# schedules it, the second schedules the same station after it; both must end with 0, and what
# either made must stay the group's to write. Only root can start programs as two users.
two_users() {
  local group a=nobody b=daemon shared=$work/shared
  group=$(getent group users | cut -d: -f3) || true
  if [ -z "$group" ] || ! getent passwd "$b" >/dev/null || ! command -v sqlite3 >/dev/null; then
    echo "install: two users: skipped (no group users, no account $b or no sqlite3)"
    return
  fi
  install -d -g "$group" -m 2775 "$shared/registry" "$shared/stations" "$shared/playout"
  install -d -o "$a" -m 700 "$work/home-$a" "$work/home-$a/runtime"
  install -d -o "$b" -m 700 "$work/home-$b" "$work/home-$b/runtime"
  run_as() {
    local who=$1 home=$work/home-$1
    shift
    setpriv --reuid="$who" --regid="$(id -g "$who")" --groups="$group" \
      env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8 \
      SONAVEL_MACHINE_REGISTRY="$shared/registry/machine.ini" SONAVEL_SHARED_DATA_DIR="$shared/stations" \
      QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 sh -c 'umask 022 && exec "$@"' run "$@" </dev/null
  }
  local status=0 before=$failed
  run_as "$a" "$prefix/bin/sonavel-stationgen" --songs 200 --links 40 --history-days 7 --first-start \
    --playout-path "$shared/playout" "$shared/stations/station.mdb" >"$work/two-stationgen.log" 2>&1 ||
    fail "two users: the station generator failed: $(tail -n 5 "$work/two-stationgen.log")"
  run_as "$a" "$prefix/bin/sonavel" /SCHEDULE /QUIT /DATABASE=station /start=nowday+1T00:00 /end=nowday+1T23:00 \
    >"$work/two-$a.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "two users: $a's run ended with $status: $(tail -n 5 "$work/two-$a.log")"
  # The second account's user of the directory, its login name the account's (what Contacts/Users >
  # Add New Contact/User makes, with the right to schedule), written on the directory's table here.
  sqlite3 "$shared/registry/Directory.mdb" "INSERT INTO Contacts (FullName, LoginName, Category, Owner, \
    LinkedAccount, CanSaveContacts, CanSaveUsers, CanSavePersonalContacts, CanViewHistory, CanEditContacts) \
    VALUES ('Second', '$b', 0, 0, '', 0, 0, 0, 0, 0); INSERT INTO ProgramRights SELECT last_insert_rowid(), \
    Application, 1, 0, 1 FROM ProgramRights WHERE Contact = 1" || fail "two users: the directory could not be given $b"
  status=0
  run_as "$b" "$prefix/bin/sonavel" /SCHEDULE /QUIT /DATABASE=station /start=nowday+1T00:00 /end=nowday+2T23:00 \
    >"$work/two-$b.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "two users: $b's run ended with $status: $(tail -n 5 "$work/two-$b.log")"
  local private
  private=$(find "$shared/registry" "$shared/stations" "$shared/playout" -mindepth 1 \( -type f ! -perm -0660 \) -o \
    \( -type d ! -perm -2770 \) | grep -v '/Backups' || true)
  [ -z "$private" ] || fail "two users: not the group's to write: $(ls -ld $private | head -n 5)"
  # A data folder stored in a folder the other user cannot enter is named as such.
  install -d -o "$a" -m 700 "$work/home-$a/.local/share/sonavel"
  run_as "$a" "$prefix/bin/sonavel-stationgen" --songs 20 --links 4 --first-start \
    "$work/home-$a/.local/share/sonavel/own.mdb" >>"$work/two-stationgen.log" 2>&1 ||
    fail "two users: the second station failed: $(tail -n 5 "$work/two-stationgen.log")"
  status=0
  run_as "$b" "$prefix/bin/sonavel" /SCHEDULE /QUIT /DATABASE=own >"$work/two-blocked.log" 2>&1 || status=$?
  [ "$status" -eq 12 ] || fail "two users: a data folder $b cannot enter ended with $status, not 12"
  grep -q "cannot be entered by this user ($b)" "$work/two-blocked.log" ||
    fail "two users: the folder $b cannot enter was not named: $(tail -n 3 "$work/two-blocked.log")"
  [ "$failed" -ne "$before" ] ||
    echo "install: two users ($a, $b) of one group scheduled one station in a shared data folder"
}
if [ "$(id -u)" -eq 0 ]; then
  two_users
else
  echo "install: two users: skipped (needs root to start programs as two users)"
fi

find "$root" | sort >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the installed tree was written into"

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "install: the installed tree ran from $prefix as $("${as_user[@]}" id -un) (the build folder moved away)"
