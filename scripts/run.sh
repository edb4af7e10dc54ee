#!/usr/bin/env bash
# Runs Taskarion for the current user: a registry folder, a data folder and a backup folder under
# ${XDG_DATA_HOME:-~/.local/share}/taskarion, the embedded database, and the programs built in release.
# It registers the server and starts the client, which starts TkSocket (found in the folder above the
# data folder), which starts the server on the first connection.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

home="${XDG_DATA_HOME:-$HOME/.local/share}/taskarion"
export TASKARION_REGISTRY="$home/registry"
bin="$PWD/build/release"
mkdir -p "$TASKARION_REGISTRY" "$home/data" "$home/backups"
chmod 700 "$home/data" "$home/backups"

# First run: write the settings an installation would write.
reg="$TASKARION_REGISTRY/HKEY_LOCAL_MACHINE.reg"
if [ ! -f "$reg" ]; then
  cat > "$reg" <<REG
[Software\\Taskarion]
"Path"="$home/data"
"Path_Taskarion"="$bin/client"
"Caminho_backup"="$home/backups/"
"ForceChange"=dword:00000001
"SocketPort"=dword:$(printf '%08x' 47211)
"HostIp"=""
REG
fi

# TkSocket lies in the folder above the data folder, where the client looks for it.
ln -sfn "$bin/platform/tksocket/TkSocket" "$home/TkSocket"
# The server's classes, so that TkSocket may create its objects and knows which program to start.
"$bin/server/TaskarionServer" /regserver

exec "$bin/client/Taskarion"
