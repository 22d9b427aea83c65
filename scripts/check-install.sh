#!/usr/bin/env bash
# The installed tree's check, a stage of the test command: installs a build folder into a temporary
# prefix (DESTDIR), moves the build folder away, and checks what a user would meet:
#   - the desktop entry and the AppStream metainfo pass their validators, and each hicolor icon is
#     the size its folder says;
#   - the manual pages render without a warning, the copyright file is Debian's machine-readable
#     form with the licences the metainfo gives, and the changelog's latest entry is the release;
#   - no installed binary finds a library in the build tree, or misses one (ldd, RUNPATH);
#   - started as a user who is not root (nobody, when the check runs as root) with a new home and
#     none of our variables but the registry's machine part (a file of the user's here, standing
#     in for the folder an administrator lets the station's users write, as the package does): the
#     station generator makes a station with the first start's presets, the program schedules a day
#     of it unattended and sends it (exit 0), making its playout systems' folder in the user's data
#     folder, started as cron does (no display, no window system named, no runtime folder) and
#     printing no line of Qt's; --version and --help answer without a display; and the engine
#     settings program starts offscreen and runs until it is closed;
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

find "$root" | sort >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the installed tree was written into"

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "install: the installed tree ran from $prefix as $("${as_user[@]}" id -un) (the build folder moved away)"
