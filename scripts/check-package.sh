#!/usr/bin/env bash
# Checks a Debian package of Sonavel against Debian's rules, then installs it on a brand-new Debian
# 12 root and schedules there, as a station's user would. First lintian (installed on this machine
# when missing) reads the package: an error fails the check unless the package's overrides
# (cmake/debian/lintian-overrides, shipped in it) name it after a comment that gives its reason;
# warnings are printed. Then a minimal root (debootstrap, minbase), `apt-get install ./sonavel_*.deb`
# with its dependencies from the archive, a user who is not root in the group sonavel, the station
# generator making a station with the first start's presets, and `sonavel /SCHEDULE /QUIT` on it
# (exit 0, the day sent to the station's playout folder). Run it as root; it needs the network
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
lintian --fail-on error "$deb" || lintian_failed=1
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
in_root 'useradd --create-home --groups sonavel station'
in_root 'exec setpriv --reuid=station --regid=station --init-groups env -i HOME=/home/station PATH=/usr/bin:/bin \
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen bash -euo pipefail -c "
  cd \$HOME
  mkdir -p .local/share/sonavel playout
  sonavel-stationgen --songs 300 --links 50 --history-days 7 --first-start --playout-path \$HOME/playout \
    \$HOME/.local/share/sonavel/station.mdb
  sonavel /SCHEDULE /QUIT /DATABASE=station /start=nowday+1T00:00 /end=nowday+1T23:00
  test -d .local/share/sonavel/Playout
  test -n \"\$(ls -A playout)\"
  echo \"Scheduled and sent as \$(id -un) with sonavel \$(dpkg-query -W -f=\"\\\${Version}\" sonavel).\""'
if [ "$lintian_failed" -ne 0 ]; then
  echo "check-package: lintian found errors that the package's overrides do not name with a reason" >&2
  exit 1
fi
