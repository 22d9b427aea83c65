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
# The demo's own documents folder, where its prints go (never the real home's).
mkdir -p "$demo/config" "$demo/documents"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$(cd "$demo/documents" && pwd)" >"$demo/config/user-dirs.dirs"

if [ ! -f "$demo/data/demo.mdb" ]; then
  echo "Making the demo station in $demo/data/demo.mdb ..."
  "$build/tools/stationgen/sonavel-stationgen" --songs 3000 --links 300 --history-days 30 \
    --playout-path "$demo/playout" --demo "$demo/data/demo.mdb"
fi
