#!/usr/bin/env bash
# Runs a command as the Windows tests run: as the tests' user $TQ_TESTER when one is named
# (tests.sh makes it), with the build folder's Wine home.
set -euo pipefail
if [[ -n ${TQ_TESTER:-} ]]; then
    exec setpriv "--reuid=$TQ_TESTER" "--regid=$TQ_TESTER" --init-groups \
        env "HOME=$TQ_WINE_HOME" "USER=$TQ_TESTER" "LOGNAME=$TQ_TESTER" "$@"
fi
exec env "HOME=$TQ_WINE_HOME" "$@"
