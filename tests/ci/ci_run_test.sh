#!/bin/sh
# SPDX-License-Identifier: MIT
# .ci/run runs the README's two set-up commands of a checkout, the ones
# that run tools/install-dependencies, on a fresh Debian, so that CI and
# the README's test command are one: it runs on a scratch copy, with
# stand-ins of tools/install-dependencies and tools/fresh-debian that say
# what they were asked. Each case:
#   - the README as it is: .ci/run asks for the ci job, then runs on a fresh
#     Debian exactly the README's commands that run tools/install-dependencies,
#     in the README's order, and then the benchmark's job on another, whose
#     packages the test job's would hide;
#   - a README whose test command is another (a quicker workflow), and one
#     without its build command: .ci/run fails, names the command that is
#     missing, and runs nothing on a fresh Debian.
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source=$(cd "$(dirname "$0")/../.." && pwd)

copy=$scratch/tree
mkdir -p "$copy/.ci" "$copy/tools" "$copy/tests/lib" "$copy/tests/docs"
cp "$source/.ci/run" "$copy/.ci/"
cp "$source/tests/lib/lib.sh" "$copy/tests/lib/"
cp "$source/tests/docs/readme_blocks.sh" "$copy/tests/docs/"
for tool in install-dependencies fresh-debian; do
    printf '#!/bin/sh\n{ echo "%s:"; printf "    %%s\\n" "$@"; } >>"%s/asked"\n' "$tool" "$scratch" >"$copy/tools/$tool"
    chmod +x "$copy/tools/$tool"
done

# ci_run README: .ci/run with README; its status in $status, its output in
# $scratch/out, what the stand-ins were asked in $scratch/asked.
ci_run() {
    cp "$1" "$copy/README.md"
    : >"$scratch/asked"
    status=0
    bash "$copy/.ci/run" >"$scratch/out" 2>&1 </dev/null || status=$?
}

ci_run "$source/README.md"
[ "$status" -eq 0 ] || fail ".ci/run failed with status $status: $(cat "$scratch/out")"
{
    printf '%s\n' "install-dependencies:" "    ci" "fresh-debian:"
    grep '^tools/install-dependencies ' "$source/README.md" | sed 's/^/    /'
    printf '%s\n' "fresh-debian:" "    tools/install-dependencies bench && cmake --workflow --preset bench"
} >"$scratch/expected"
[ "$(grep -c '^    tools/install-dependencies ' "$scratch/expected")" -eq 3 ] ||
    fail "the README has not two commands that run tools/install-dependencies: $(cat "$scratch/expected")"
diff "$scratch/expected" "$scratch/asked" >"$scratch/diff" ||
    fail ".ci/run does not run the README's set-up commands on a fresh Debian, and then the benchmark's job on another, as expected (<):
$(cat "$scratch/diff")"

# Each README: how it is changed (a sed script), and the command that .ci/run
# then names as missing.
while IFS='|' read -r change missing; do
    sed "$change" "$source/README.md" >"$scratch/README.md"
    ! cmp -s "$scratch/README.md" "$source/README.md" || fail "the README has no line that \"$change\" changes"
    ci_run "$scratch/README.md"
    [ "$status" -ne 0 ] || fail "with a README changed by \"$change\", .ci/run passed"
    grep -qF "no block shows a command that matches $missing any more" "$scratch/out" ||
        fail "with a README changed by \"$change\", .ci/run does not name $missing: $(cat "$scratch/out")"
    ! grep -q '^fresh-debian:' "$scratch/asked" ||
        fail "with a README changed by \"$change\", .ci/run still ran: $(cat "$scratch/asked")"
done <<'EOF'
s/^\(tools\/install-dependencies test && \).*/\1cmake --workflow --fresh --preset test/|tools/install-dependencies test && tools/run-tests
/^tools\/install-dependencies build /d|tools/install-dependencies build && cmake --workflow --preset release && *
EOF
echo ".ci/run runs the README's set-up commands on a fresh Debian, and fails where the README has either no more"
