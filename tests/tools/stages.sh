# stages.sh - stages for the tests of tools/check itself, sourced by it
# through VELLARNO_CHECK_STAGES: cheap stand-ins for the real ones, each
# showing one way a stage can end. STAGES_OUT is a folder for what they
# leave to look at.

stage_good() {
    banner "a stage that passes"
}

# One test of a small CMake project fails, the other passes: the summary
# must name the failing one.
stage_broken() {
    banner "a stage with one failing test"
    local dir=$STAGES_OUT/broken
    mkdir -p "$dir/src"
    cat >"$dir/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(broken NONE)
enable_testing()
add_test(NAME stand_in.passes COMMAND true)
add_test(NAME stand_in.broken COMMAND false)
CMAKE
    cmake -S "$dir/src" -B "$dir/build" >/dev/null
    run_ctest "$dir/build" broken --test-dir "$dir/build"
}

stage_absent() {
    banner "a stage with nothing to test here"
    not_run "nothing to test here"
}

# Touches the terminal from a background process group (timeout makes
# one), as apt does: where the stage has the terminal it stops there.
stage_terminal() {
    banner "a stage that touches the terminal under timeout"
    timeout 20 stty size >"$STAGES_OUT/stty.out" 2>&1 || true
}

# Runs until it is ended: a test, through run_ctest, that has made a folder
# in the tests' TMPDIR and waits in a child of its own, which a plain kill
# of the stage would leave behind.
stage_slow() {
    banner "a stage that waits"
    local dir=$STAGES_OUT/slow
    mkdir -p "$dir/src"
    cat >"$dir/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(slow NONE)
enable_testing()
add_test(NAME stand_in.waits COMMAND sh -c "mktemp -d >/dev/null; sleep 300 & echo $! >$ENV{STAGES_OUT}/slow.pid; wait")
CMAKE
    cmake -S "$dir/src" -B "$dir/build" >/dev/null
    run_ctest "$dir/build" slow --test-dir "$dir/build"
}

# Holds a folder, as every real stage holds its build folder, until it is
# ended; a tool the stage runs takes the same folder again, as
# tools/windows does under the windows stage.
stage_held() {
    banner "a stage that holds a folder"
    hold "$STAGES_OUT/folder"
    bash -c 'source "$1" --functions-only && lock_folder "$2" "a tool the stage runs"' \
        held "$PWD/tools/signals.sh" "$STAGES_OUT/folder"
    sleep 300 &
    echo "$!" >"$STAGES_OUT/held.pid"
    wait
}

# Its test writes into the real home, as a program that ignores XDG_* would;
# the other one passes. The summary must name the one that wrote.
stage_homewriter() {
    banner "a stage whose test writes into the home"
    local dir=$STAGES_OUT/homewriter
    mkdir -p "$dir/src"
    cat >"$dir/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(homewriter NONE)
enable_testing()
add_test(NAME stand_in.stays_out COMMAND true)
add_test(NAME stand_in.writes_home COMMAND sh -c "echo rewritten >\"$ENV{HOME}/.cache/kept\" && touch \"$ENV{HOME}/.cache/stand-in\"")
CMAKE
    cmake -S "$dir/src" -B "$dir/build" >/dev/null
    run_ctest "$dir/build" homewriter --test-dir "$dir/build" --output-on-failure
}


# Installs "packages" as every stage does (as_installer, tools/packages.sh),
# whose scripts write into root's home, as systemd-tmpfiles makes ~/.ssh:
# no test's doing, so no failure of the stage.
stage_installs() {
    banner "a stage whose package install writes into the home"
    as_installer sh -c 'mkdir -p "$HOME/.ssh" && echo made >"$HOME/.ssh/by-a-package"'
}

# Holds a folder, and starts a child that makes a session of its own (as a
# test that runs a tool under setsid does) and so holds the folder's lock
# too, from outside the stage's session.
stage_escapes() {
    banner "a stage whose child leaves its session"
    hold "$STAGES_OUT/folder"
    setsid sleep 300 &
    echo "$!" >"$STAGES_OUT/escaped.pid"
    wait
}
