#!/usr/bin/env bash
# Assembles an installation medium in a folder (default build/medium):
#
#   Start            the install launcher
#   TavelinServer    setup of the server: installs setup/server, writes the server's settings
#   TavelinClient    setup of the client: installs setup/client and the help file, writes its settings
#   Tavelin.chm      the help file, when there is one (HELP_FILE, default help/Tavelin.chm)
#   setup/           the setup scripts' shared part and the programs they install
#
# Builds the release tree first, unless BUILD_DIR names a build tree to take the programs from.
# Usage: scripts/make-medium.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
out=$(realpath -m -- "${1:-build/medium}")
help_file=${HELP_FILE:-$tree/help/Tavelin.chm}

if [ -n "${BUILD_DIR:-}" ]; then
  build=$(realpath -- "$BUILD_DIR")
else
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${JOBS:-$(nproc)}"
  build=$tree/build/release
fi
[ -x "$build/tools/start/Start" ] || { echo "make-medium: no Start program in $build" >&2; exit 1; }

# Only a folder that is empty or holds an earlier medium is replaced.
if [ -e "$out" ] && [ -n "$(ls -A -- "$out")" ] && [ ! -f "$out/setup/common.sh" ]; then
  echo "make-medium: $out is neither empty nor a medium; not touching it" >&2
  exit 1
fi
rm -rf -- "$out/Start" "$out/TavelinServer" "$out/TavelinClient" "$out/Tavelin.chm" "$out/setup"
mkdir -p -- "$out/setup/server" "$out/setup/client"

install -m 755 -- "$build/tools/start/Start" "$out/Start"
install -m 755 -- tools/start/medium/TavelinServer tools/start/medium/TavelinClient "$out/"
install -m 644 -- tools/start/medium/setup/common.sh "$out/setup/common.sh"

# program in the build tree, and the setup that installs it
add_program() {
  if [ -x "$build/$1" ]; then
    install -m 755 -- "$build/$1" "$out/setup/$2/"
  else
    echo "make-medium: warning: $1 is not built; the $2 setup goes without it" >&2
  fi
}
add_program server/TaskarionServer server
add_program platform/tksocket/TkSocket server
add_program client/Taskarion client
add_program tools/connection/TkConnection client
# The client's country list, in its install folder's data/country.
if [ -f "$build/client/data/country" ]; then
  install -D -m 644 -- "$build/client/data/country" "$out/setup/client/data/country"
else
  echo "make-medium: warning: client/data/country is not built; the client setup goes without it" >&2
fi

if [ -f "$help_file" ]; then
  install -m 644 -- "$help_file" "$out/Tavelin.chm"
else
  echo "make-medium: no help file at $help_file; the medium goes without it" >&2
fi
echo "make-medium: medium ready in $out"
