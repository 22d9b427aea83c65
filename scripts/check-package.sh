#!/usr/bin/env bash
# Checks a Debian package of Sonavel against Debian's rules, then installs it on a brand-new Debian
# 12 root and schedules there, as a station's user would. First lintian (installed on this machine
# when missing) reads the package: an error fails the check unless the package's overrides
# (cmake/debian/lintian-overrides, shipped in it) name it after a comment that gives its reason;
# warnings are printed; a binary without Debian's hardening fails it (lintian's hardening tags, and
# hardening-check of devscripts, installed when missing, over every program and library). Then a minimal root (debootstrap, minbase), `apt-get install ./sonavel_*.deb`
# with its dependencies from the archive, and two users who are not root in the group sonavel: the
# first has the station generator make a station in the shared data folder /var/lib/sonavel/stations
# with the first start's presets and runs `sonavel /SCHEDULE /QUIT` on it, then the second schedules
# the next day of the same station (each exit 0, the days sent to the station's playout folder). Run it as root; it needs the network
# and a few minutes. SONAVEL_FRESH_ROOT_TAR names a tarball of such a root to start from instead
# of making one; SONAVEL_FRESH_DIR the folder it works in (removed at the end).
#
#   sudo scripts/check-package.sh build/release/sonavel_<version>_amd64.deb
set -euo pipefail
deb=$(realpath "${1:?usage: check-package.sh PACKAGE.deb}")
[ "$(id -u)" -eq 0 ] || {
  echo "check-package: run it as root (it makes and enters a Debian root)" >&2
  exit 2
}

lintian_failed=0
command -v lintian >/dev/null || apt-get install -y -qq --no-install-recommends lintian >/dev/null
lintian_report=$(lintian --fail-on error "$deb") || lintian_failed=1
[ -z "$lintian_report" ] || printf '%s\n' "$lintian_report"
# Every binary carries Debian's hardening: lintian's tags of a missing flag, and hardening-check
# (devscripts) over each program and library of the package.
if grep -q 'hardening-no-' <<<"$lintian_report"; then
  echo "check-package: lintian finds binaries without hardening" >&2
  lintian_failed=1
fi
command -v hardening-check >/dev/null ||
  apt-get install -y -qq --no-install-recommends devscripts >/dev/null
unpacked=$(mktemp -d "${SONAVEL_FRESH_DIR:-/tmp}/sonavel-binaries.XXXXXX")
dpkg-deb -x "$deb" "$unpacked"
while IFS= read -r -d '' binary; do
  # hardening-check wants PIE, the stack protector, RELRO and immediate binding of each. The code is
  # built for control-flow protection (-fcf-protection), but Debian 12's C start files (Scrt1.o,
  # crti.o, crtn.o) carry no IBT/SHSTK note, so the linker gives no binary the note it looks for;
  # and a library whose every fortifiable call the compiler proved safe has no checked call for it
  # to find: lintian's hardening-no-fortify-functions above is the fortify check.
  if file -b "$binary" | grep -q '^ELF' &&
    ! report=$(hardening-check --quiet --nocfprotection --nofortify "$binary"); then
    printf '%s\n' "$report" >&2
    lintian_failed=1
  fi
done < <(find "$unpacked/usr/bin" "$unpacked/usr/lib/sonavel" -type f -print0)
rm -rf "$unpacked"
overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/lintian/overrides/sonavel 2>/dev/null) || overrides=
unexplained=$(awk '/^[[:space:]]*$/ { reason = 0; next } /^#/ { reason = 1; next } !reason' <<<"$overrides")
if [ -n "$unexplained" ]; then
  echo "check-package: lintian overrides without a reason before them: $unexplained" >&2
  lintian_failed=1
fi

dir=$(mktemp -d "${SONAVEL_FRESH_DIR:-/tmp}/sonavel-package.XXXXXX")
root=$dir/root
cleanup() {
  for m in dev/pts dev sys proc; do
    mountpoint -q "$root/$m" && umount -l "$root/$m"
  done
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$root"
if [ -n "${SONAVEL_FRESH_ROOT_TAR:-}" ]; then
  tar -C "$root" -xf "$SONAVEL_FRESH_ROOT_TAR"
else
  command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
  debootstrap --variant=minbase bookworm "$root" >"$dir/debootstrap.log" 2>&1 || {
    tail -n 20 "$dir/debootstrap.log" >&2
    exit 1
  }
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --bind /sys "$root/sys"
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    /bin/bash -euo pipefail -c "$1" </dev/null
}
in_root "apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/$(basename "$deb") >/tmp/apt.log" || {
  tail -n 30 "$root/tmp/apt.log" >&2
  exit 1
}
# Two users of the group, one after the other, schedule one station in the shared data folder, as
# cron would (no display named); the second's user of the directory bears its account's name (as
# Contacts/Users > Add New Contact/User makes it), written on the directory's table here.
in_root 'useradd --create-home --groups sonavel station && useradd --create-home --groups sonavel second &&
  apt-get install -y -qq --no-install-recommends sqlite3 >>/tmp/apt.log'
cat >"$root/tmp/first.sh" <<'STEPS'
umask 022
mkdir -m 2775 /var/lib/sonavel/stations/playout
sonavel-stationgen --songs 300 --links 50 --history-days 7 --first-start \
  --playout-path /var/lib/sonavel/stations/playout /var/lib/sonavel/stations/station.mdb
sonavel /SCHEDULE /QUIT /DATABASE=station /start=nowday+1T00:00 /end=nowday+1T23:00
test -n "$(ls -A /var/lib/sonavel/stations/playout)"
STEPS
cat >"$root/tmp/second.sh" <<'STEPS'
umask 022
sonavel /SCHEDULE /QUIT /DATABASE=station /start=nowday+2T00:00 /end=nowday+2T23:00
echo "Scheduled and sent as station and as $(id -un) with sonavel $(dpkg-query -W -f='${Version}' sonavel)."
STEPS
as_user() {
  in_root "cd /home/$1 && exec setpriv --reuid=$1 --regid=$1 --init-groups env -i HOME=/home/$1 PATH=/usr/bin:/bin \
    LANG=C.UTF-8 bash -euo pipefail $2"
}
as_user station /tmp/first.sh
in_root "sqlite3 /var/lib/sonavel/registry/Directory.mdb \"INSERT INTO Contacts (FullName, LoginName, Category, \
  Owner, LinkedAccount, CanSaveContacts, CanSaveUsers, CanSavePersonalContacts, CanViewHistory, CanEditContacts) \
  VALUES ('Second', 'second', 0, 0, '', 0, 0, 0, 0, 0); INSERT INTO ProgramRights SELECT last_insert_rowid(), \
  Application, 1, 0, 1 FROM ProgramRights WHERE Contact = 1\""
as_user second /tmp/second.sh
if [ "$lintian_failed" -ne 0 ]; then
  echo "check-package: lintian found errors that the package's overrides do not name with a reason" >&2
  exit 1
fi
