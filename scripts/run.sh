#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program beside its sample Data folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/build/bin/tqan"
