# Shared by the benchmark scripts (sourced): where the built programs are, and a check that they
# are there.

bench_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The build folder: the one given (as it stands, or under the project), build/default by default.
bench_build_dir() {
    local build="${1:-build/default}"
    if [[ ! -d "$build" && -d "$bench_root/$build" ]]; then
        build="$bench_root/$build"
    fi
    echo "$build"
}

# Stops the script (exit code 2) unless every program named is built.
require_programs() {
    local program
    for program in "$@"; do
        if [[ ! -x "$program" ]]; then
            echo "$program not found; build the project and the benches first" \
                 "(cmake --build BUILD --target benches)." >&2
            exit 2
        fi
    done
}
