# Sourced by the desktop tests: a scratch folder and the processes a test starts (append their pids to
# `pids`), all ended when the script exits, last first. Each background job runs in a process group of
# its own, so that what it started in turn (the session bus and mutter under dbus-run-session, Xwayland
# under mutter) ends with it; a process that blocks SIGTERM (fluxbox can) is killed.
set -m
work=$(mktemp -d)
pids=()
end_started_processes() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        local group=-${pids[i]}
        kill -- "$group" 2>/dev/null
        for _ in $(seq 1 20); do kill -0 -- "$group" 2>/dev/null || break; sleep 0.05; done
        kill -KILL -- "$group" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap end_started_processes EXIT
