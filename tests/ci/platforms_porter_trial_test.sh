#!/bin/sh
# SPDX-License-Identifier: MIT
# A porter's trial of the test platforms (platforms_test.cmake), in a copy of
# what it reads: a platform file for a made-up triplet, on a Debian
# architecture that the project does not have, fails it with a complaint for
# each place that still lacks the platform, each beginning with the file to
# change, the table of docs/port.md and README.md; each complaint goes once
# its place names the platform, a row that disagrees with the file is one
# too, and with every place, and CMakePresets.json as it was, the test passes.
#
#   platforms_porter_trial_test.sh SOURCE_DIR
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source_dir=$1
tree="$scratch/tree"
mkdir -p "$tree/cmake/linux" "$tree/tests/ci" "$tree/docs"
cp "$source_dir"/cmake/linux/*.cmake "$tree/cmake/linux/"
cp "$source_dir/CMakePresets.json" "$source_dir/README.md" "$tree/"
cp "$source_dir/docs/port.md" "$tree/docs/"
cp "$source_dir/tests/ci/platforms_test.cmake" "$source_dir/tests/ci/presets.cmake" "$tree/tests/ci/"

# The first Linux architecture that dpkg knows and the project names nowhere.
architecture=
for name in $(dpkg-architecture -L | grep -x '[a-z0-9]*'); do
    [ ! -f "$tree/cmake/linux/$name.cmake" ] &&
        ! grep -qF "\`$name\`" "$tree/docs/port.md" "$tree/README.md" &&
        ! grep -q "\"$name\"" "$tree/CMakePresets.json" && architecture=$name && break
done
[ -n "$architecture" ] || fail "dpkg-architecture -L names no architecture that the project lacks"
triplet=zelpintrial-linux-gnu

# run_platforms_test: the test's complaints, in $scratch/complaints; its status.
run_platforms_test() {
    status=0
    cmake -DSOURCE_DIR="$tree" -P "$tree/tests/ci/platforms_test.cmake" >"$scratch/output" 2>&1 || status=$?
    sed -n 's/^    \(.*\)$/\1/p' "$scratch/output" >"$scratch/complaints"
    # Each complaint begins with a file of the tree, the one to change.
    while IFS= read -r complaint; do
        [ -f "$tree/${complaint%%: *}" ] || fail "a complaint that names no file of the tree: $complaint"
    done <"$scratch/complaints"
    return $status
}
# expect_complaints STEP COMPLAINT...: the test fails, with exactly these
# complaints (each a fixed string found in one), after STEP.
expect_complaints() {
    step=$1
    shift
    ! run_platforms_test || fail "$step: the test passed: $(cat "$scratch/output")"
    for complaint; do
        grep -qF -- "$complaint" "$scratch/complaints" ||
            fail "$step: no complaint \"$complaint\" among: $(cat "$scratch/output")"
    done
    [ "$(wc -l <"$scratch/complaints")" -eq $# ] ||
        fail "$step: $(wc -l <"$scratch/complaints") complaints, not $#: $(cat "$scratch/complaints")"
}

run_platforms_test || fail "the copy of the tree fails before the trial: $(cat "$scratch/output")"

cat >"$tree/cmake/linux/$architecture.cmake" <<FILE
# A made-up platform of the trial.
set(ZELPIN_GNU_TRIPLET $triplet)
set(ZELPIN_MUSL_TRIPLET zelpintrial-linux-musl)
set(ZELPIN_QEMU qemu-zelpintrial)
include(\${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
FILE
a=$architecture
expect_complaints 'the file alone' \
    "docs/port.md: the table of \"The platforms\" has no row for \`$a\`" \
    "README.md: the Platforms section does not name the tested platform \`$a\`"

# add_row ROW: the row, first in the table of the platforms.
add_row() {
    awk -v row="$1" '
        /^## / { platforms = $0 == "## The platforms" }
        { print }
        platforms && !added && /^\|---/ { print row; added = 1 }' "$tree/docs/port.md" >"$scratch/port.md"
    cp "$scratch/port.md" "$tree/docs/port.md"
}
cp "$tree/docs/port.md" "$scratch/port.md.before"
add_row "| \`$a\` | \`$triplet\` | glibc alone | qemu-other |"
expect_complaints 'a row that is not the file' \
    "docs/port.md: the row of \`$a\` says its C libraries are \"glibc alone\", and cmake/linux/$a.cmake makes them \"musl, glibc\"" \
    "docs/port.md: the row of \`$a\` says it runs under qemu-other, and cmake/linux/$a.cmake under qemu-zelpintrial" \
    "README.md: the Platforms section does not name the tested platform \`$a\`"
cp "$scratch/port.md.before" "$tree/docs/port.md"
add_row "| \`$a\` | \`$triplet\` | musl, glibc | qemu-zelpintrial |"
expect_complaints 'the row too' \
    "README.md: the Platforms section does not name the tested platform \`$a\`"

sed -i "s/^## Platforms\$/&\n\nThe trial's \`$a\`./" "$tree/README.md"
run_platforms_test || fail "every place names $a, and the test fails: $(cat "$scratch/output")"
cmp -s "$source_dir/CMakePresets.json" "$tree/CMakePresets.json" || fail "the trial's port changed CMakePresets.json"
echo "the platforms test named each file that lacked the trial's $a, until none did"
