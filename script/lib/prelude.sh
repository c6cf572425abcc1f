# shellcheck shell=bash
# What the scripts share; each sources it from the repository's top
# (source script/lib/prelude.sh) and then calls what it needs:
#
#   bootstrap SET...       script/bootstrap's sets of packages, installed when
#                          missing; the script ends when that fails
#   offscreen_session      Qt's offscreen platform and a private
#                          XDG_RUNTIME_DIR, removed when the script ends
#   remove_at_exit PATH... scratch files and directories that go when the
#                          script ends (the one exit trap of the scripts)
#   $jobs                  how many jobs a build or a test run may use: JOBS
#                          when set (a positive whole number), else the cores
#                          (the scripts' builds and test runs all keep to it)

scratch_paths=()
remove_scratch() {
    [ ${#scratch_paths[@]} -eq 0 ] || rm -rf "${scratch_paths[@]}"
}
trap remove_scratch EXIT

remove_at_exit() {
    scratch_paths+=("$@")
}

bootstrap() {
    script/bootstrap "$@" || exit 1
}

offscreen_session() {
    export QT_QPA_PLATFORM=offscreen
    # Without a session bus, unless a run asks for one (dbus-run-session):
    # libdbus would otherwise start one on a test's X display that outlives
    # the run.
    export DBUS_SESSION_BUS_ADDRESS="disabled:"
    XDG_RUNTIME_DIR="$(mktemp -d)"
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    remove_at_exit "$XDG_RUNTIME_DIR"
}

jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): JOBS is a positive whole number, not '$jobs'" >&2
    exit 2
fi
# Every cmake --build and ctest of the scripts takes it, also where no -j is
# written.
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
