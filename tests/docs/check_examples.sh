#!/usr/bin/env bash
# Runs every `console` example of the README and of docs/ with the built vdpdecode and fails where the
# program prints other than the example shows, so that the documentation stays what users will see.
#
# Usage: check_examples.sh VDPDECODE PROJECT_DIR
#
# A `console` block is one command line, `$ vdpdecode ...` (a pipe through head or sed may follow it),
# then exactly what it prints, standard error included. It runs in a folder of its own in which
# tests/ is the project's, so that the examples name the kept fixtures as a user in the project's
# folder would, and the pictures they write land there. Its exit status is not compared (--check and
# --diff exit with 1 on purpose); its output is, line by line. Commands shown without their output,
# with files of the reader's own, stand in `sh` blocks and are not run.
set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 VDPDECODE PROJECT_DIR" >&2; exit 2; }
vdpdecode=$(realpath "$1")
project=$(realpath "$2")
[ -x "$vdpdecode" ] || { echo "FAIL: $vdpdecode is not a program" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run"
ln -s "$vdpdecode" "$work/bin/vdpdecode"
ln -s "$project/tests" "$work/run/tests"

failures=0
examples=0

# Runs one example and compares what it prints with what the documentation shows.
check() {
    local where=$1 command=$2 expected=$3 actual
    examples=$((examples + 1))
    actual=$(cd "$work/run" && PATH="$work/bin:$PATH" bash -c "$command" 2>&1)
    if [ "$actual" != "$expected" ]; then
        failures=$((failures + 1))
        echo "FAIL: $where: \$ $command"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/    /'
    fi
}

for file in "$project/README.md" "$project"/docs/*.md; do
    name=${file#"$project/"}
    inside=0
    number=0
    while IFS= read -r line || [ -n "$line" ]; do
        number=$((number + 1))
        if [ $inside = 0 ]; then
            if [ "$line" = '```console' ]; then
                inside=1
                start=$number
                command=""
                expected=""
                lines=0
            fi
        elif [ "$line" = '```' ]; then
            inside=0
            if [ -z "$command" ]; then
                failures=$((failures + 1))
                echo "FAIL: $name:$start: a console example without a command"
            else
                check "$name:$start" "$command" "$expected"
            fi
        elif [ -z "$command" ]; then
            case $line in
                '$ vdpdecode '*) command=${line#'$ '} ;;
                *)
                    failures=$((failures + 1))
                    echo "FAIL: $name:$number: a console example starts with '$line', not '\$ vdpdecode ...'"
                    command="true"
                    ;;
            esac
        else
            if [ $lines = 0 ]; then expected=$line; else expected+=$'\n'$line; fi
            lines=$((lines + 1))
        fi
    done <"$file"
    if [ $inside = 1 ]; then
        failures=$((failures + 1))
        echo "FAIL: $name:$start: a console example that is never closed"
    fi
done

if [ $examples = 0 ]; then
    echo "FAIL: no console example found in $project/README.md or $project/docs"
    exit 1
fi
if [ $failures != 0 ]; then
    echo "FAIL: $failures of the documentation's examples do not print what the program prints"
    exit 1
fi
echo "PASS: every console example of the README and docs/ prints what the built vdpdecode prints ($examples)"
