#!/usr/bin/env bash
# Runs one stage of the tests N times on the unchanged tree and counts the passes, to tell a
# stage that fails now and then by chance from one that passes:
#   scripts/soak.sh N STAGE
# It builds once (the stage's build folder, as scripts/test.sh or scripts/windows.sh makes
# it), then runs the stage N times without building again. Each failed run's whole output
# is kept in soak/STAGE-TIME/run-K.log, with the screenshots its window tests saved when a wait
# ran out in run-K-shots/; the last line reads "soak STAGE: P passed, F failed", and the exit
# status is 1 when a run failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The stages: each is the build it needs ("normal", "sanitize" or "none" for a stage that
# builds by itself) and the command it runs in that build folder; `desktop` is the virtual
# X server of scripts/test.sh. The passes are those of scripts/test.sh, one line each.
declare -A build run
build[openbox]=normal run[openbox]='desktop --wm -- ctest --output-on-failure --timeout 300'
build[load]=normal run[load]='desktop --wm --load -- ctest -L window --output-on-failure --timeout 300'
build[nowm]=normal run[nowm]='desktop -- ctest -L window --output-on-failure --timeout 300'
build[sanitize-openbox]=sanitize run[sanitize-openbox]=${run[openbox]}
build[sanitize-load]=sanitize run[sanitize-load]=${run[load]}
build[sanitize-nowm]=sanitize run[sanitize-nowm]=${run[nowm]}
build[wayland]=normal run[wayland]="desktop --weston wayland -- ctest -L window -E '^tst_screens\$' --output-on-failure --timeout 300"
build[xwayland]=normal run[xwayland]="desktop --weston xwayland -- ctest -L window -E '^tst_screens\$' --output-on-failure --timeout 300"
build[windows]=none run[windows]='bash "$root/scripts/windows.sh"'

usage() {
    echo "usage: soak.sh N STAGE   (STAGE: $(printf '%s\n' "${!run[@]}" | sort | tr '\n' ' '))" >&2
    exit 2
}
[[ $# -eq 2 && "$1" =~ ^[1-9][0-9]*$ && -n "${run[$2]:-}" ]] || usage
count=$1
stage=$2

desktop() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$root/scripts/with-desktop.sh" "$@"; }

logs=$root/soak/$stage-$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$logs"
case "${build[$stage]}" in
normal)
    dir=$root/build
    BUILD_DIR=$dir "$root/scripts/build.sh" >"$logs/build.log" 2>&1 || { cat "$logs/build.log"; exit 1; }
    ;;
sanitize)
    dir=$root/build-sanitize
    BUILD_DIR=$dir "$root/scripts/build.sh" -DTQ_SANITIZE=ON -DTQ_BENCH=OFF >"$logs/build.log" 2>&1 ||
        { cat "$logs/build.log"; exit 1; }
    # As scripts/test.sh --sanitize runs them.
    export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
    export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    ;;
none) dir=$root ;;
esac
rm -f "$logs/build.log"
passed=0
failed=0
for run_number in $(seq "$count"); do
    log=$logs/run-$run_number.log
    started=$SECONDS
    status=0
    export TQAN_FAILURE_SHOTS=$logs/run-$run_number-shots
    # Run as root, the Windows tests run as a user of their own (scripts/windows/tests.sh),
    # who may not write into this root's folder: the folder is made for any user.
    if [[ $stage == windows ]]; then
        mkdir -p "$TQAN_FAILURE_SHOTS"
        chmod 1777 "$TQAN_FAILURE_SHOTS"
    fi
    (cd "$dir" && eval "${run[$stage]}") >"$log" 2>&1 || status=$?
    took=$((SECONDS - started))
    if [[ $status -eq 0 ]]; then
        passed=$((passed + 1))
        rm -rf "$log" "$TQAN_FAILURE_SHOTS"
        echo "run $run_number: passed in ${took} s"
    else
        failed=$((failed + 1))
        echo "run $run_number: FAILED (exit $status) in ${took} s, log: $log"
        # What failed, and how; not Qt's warning, repeated in every Wayland test, that the
        # platform cannot activate windows (the tests wait for exposure there instead).
        grep -E '^(FAIL!|QWARN|QFATAL|Totals|[[:space:]]*[0-9]+ - |The following tests FAILED)|Assertion .* failed|Received signal' "$log" |
            grep -v "platform that doesn't support window activation" | sed 's/^/    /' || true
    fi
done
[[ $failed -eq 0 ]] && rmdir "$logs" 2>/dev/null || true
echo "soak $stage: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
