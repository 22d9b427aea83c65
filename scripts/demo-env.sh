# Sourced by run.sh and screenshots.sh: points every store of the program at the demonstration
# folder $demo (its registry files, data, debug, temporary, documents and XDG folders), so the
# user's own stores are never touched, and makes the demo station there with the station generator of the
# build folder $build when it is missing, presetting what the first start would ask.
mkdir -p "$demo/data" "$demo/debug" "$demo/tmp" "$demo/runtime" "$demo/playout"
chmod 700 "$demo/runtime"
export SONAVEL_MACHINE_REGISTRY=$demo/machine.registry
export SONAVEL_USER_REGISTRY=$demo/user.registry
export SONAVEL_DATA_DIR=$demo/data
export SONAVEL_DEBUG_DIR=$demo/debug
export SONAVEL_TEMP_DIR=$demo/tmp
export XDG_RUNTIME_DIR=$demo/runtime
export XDG_CONFIG_HOME=$demo/config XDG_DATA_HOME=$demo/share XDG_CACHE_HOME=$demo/cache
# The directory of users (the second user's files among them), the temporary files of every
# library and the state folder lie there too; no variable of the caller's points elsewhere.
export SONAVEL_DIRECTORY_DIR=$demo XDG_STATE_HOME=$demo/state TMPDIR=$demo/tmp
unset SONAVEL_COPYRIGHT_PROFILES_DIR
# The demo's own documents folder, where its prints go (never the real home's).
mkdir -p "$demo/config" "$demo/documents"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$(cd "$demo/documents" && pwd)" >"$demo/config/user-dirs.dirs"
# The other user folders the program may name (desktop, music, pictures, videos) are the demo's own.
# (A name of its own for the loop: the scripts that source this file keep theirs.)
for demo_xdg in DESKTOP MUSIC PICTURES VIDEOS DOWNLOAD; do
  mkdir -p "$demo/documents/$demo_xdg"
  printf 'XDG_%s_DIR="%s"\n' "$demo_xdg" "$(cd "$demo/documents/$demo_xdg" && pwd)" >>"$demo/config/user-dirs.dirs"
done
unset demo_xdg

if [ ! -f "$demo/data/demo.mdb" ]; then
  echo "Making the demo station in $demo/data/demo.mdb ..."
  # It prints the second user's login name and password: the only time the password is shown.
  # The cart store of the maker's playout system goes into $demo/carts, which must be new: one
  # left by an earlier demo station belongs to no station now.
  rm -rf "$demo/carts"
  "$build/tools/stationgen/sonavel-stationgen" --songs 3000 --links 300 --history-days 30 \
    --playout-path "$demo/playout" --cart-folder "$demo/carts" --demo "$demo/data/demo.mdb"
fi
