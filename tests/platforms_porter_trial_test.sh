#!/bin/sh
# SPDX-License-Identifier: MIT
# A porter's trial of the test platforms (platforms_test.cmake), in a copy of
# what it reads: a platform file for a made-up triplet, on a Debian
# architecture that the project does not have, fails it with a complaint for
# each place that still lacks the platform, each beginning with the file to
# change; each complaint goes once its place names the platform, a row of
# CONTRIBUTING.md's table that disagrees with the file is one too, and with
# every place the test passes.
#
#   platforms_porter_trial_test.sh SOURCE_DIR
. "$(dirname "$0")/lib.sh"
source_dir=$1
tree="$scratch/tree"
mkdir -p "$tree/cmake/linux" "$tree/tests"
cp "$source_dir"/cmake/linux/*.cmake "$tree/cmake/linux/"
cp "$source_dir/CMakePresets.json" "$source_dir/CONTRIBUTING.md" "$source_dir/README.md" "$tree/"
cp "$source_dir/tests/platforms_test.cmake" "$source_dir/tests/presets.cmake" "$tree/tests/"

# The first Linux architecture that dpkg knows and the project names nowhere.
architecture=
for name in $(dpkg-architecture -L | grep -x '[a-z0-9]*'); do
    [ ! -f "$tree/cmake/linux/$name.cmake" ] &&
        ! grep -qF "\`$name\`" "$tree/CONTRIBUTING.md" "$tree/README.md" &&
        ! grep -q "\"$name\"" "$tree/CMakePresets.json" && architecture=$name && break
done
[ -n "$architecture" ] || fail "dpkg-architecture -L names no architecture that the project lacks"
triplet=zelpintrial-linux-gnu

# run_platforms_test: the test's complaints, in $scratch/complaints; its status.
run_platforms_test() {
    status=0
    cmake -DSOURCE_DIR="$tree" -P "$tree/tests/platforms_test.cmake" >"$scratch/output" 2>&1 || status=$?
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
expect_complaints 'the file alone' \
    "CMakePresets.json: the configure preset $architecture is missing" \
    "CMakePresets.json: the build preset $architecture is missing" \
    "CMakePresets.json: the test preset $architecture is missing" \
    "CMakePresets.json: the test preset $architecture-musl is missing" \
    "CMakePresets.json: the workflow $architecture has the steps" \
    "CONTRIBUTING.md: the table of Linux presets in \"Linux on every Debian architecture\" has no row for \`$architecture\`" \
    "README.md: the Platforms section does not name the tested platform \`$architecture\`"

# A line each after the first of its kind, and the workflow first.
a=$architecture
sed -i \
    -e "0,/^    {\"name\": \"[a-z0-9]*\", \"inherits\": \"linux-cross\"},\$/s//&\n    {\"name\": \"$a\", \"inherits\": \"linux-cross\"},/" \
    -e "0,/^    {\"name\": \"[a-z0-9]*\", \"configurePreset\": \"[a-z0-9]*\"},\$/s//&\n    {\"name\": \"$a\", \"configurePreset\": \"$a\"},/" \
    -e "0,/^    {\"name\": \"[a-z0-9]*\", \"configurePreset\": \"[a-z0-9]*\", \"inherits\": \"linux-cross\"},\$/s//&\n    {\"name\": \"$a\", \"configurePreset\": \"$a\", \"inherits\": \"linux-cross\"},/" \
    -e "0,/^    {\"name\": \"[a-z0-9]*-musl\", \"configurePreset\": \"[a-z0-9]*\", \"inherits\": \"linux-cross-musl\"},\$/s//&\n    {\"name\": \"$a-musl\", \"configurePreset\": \"$a\", \"inherits\": \"linux-cross-musl\"},/" \
    -e "s/^  \"workflowPresets\": \[\$/&\n    {\"name\": \"$a\", \"steps\": [{\"type\": \"configure\", \"name\": \"$a\"}, {\"type\": \"build\", \"name\": \"$a\"}, {\"type\": \"test\", \"name\": \"$a\"}, {\"type\": \"test\", \"name\": \"$a-musl\"}]},/" \
    "$tree/CMakePresets.json"
[ "$(grep -c "\"$a\"" "$tree/CMakePresets.json")" -eq 5 ] || fail "the trial's presets were not all added"
expect_complaints 'the presets too' \
    "CONTRIBUTING.md: the table of Linux presets in \"Linux on every Debian architecture\" has no row for \`$a\`" \
    "README.md: the Platforms section does not name the tested platform \`$a\`"

# add_row ROW: the row, first in the table of the Linux section.
add_row() {
    awk -v row="$1" '
        /^## / { linux = $0 == "## Linux on every Debian architecture" }
        { print }
        linux && !added && /^\|---/ { print row; added = 1 }' "$tree/CONTRIBUTING.md" >"$scratch/contributing"
    cp "$scratch/contributing" "$tree/CONTRIBUTING.md"
}
cp "$tree/CONTRIBUTING.md" "$scratch/contributing.before"
add_row "| \`$a\` | \`$triplet\` | glibc alone | qemu-other |"
expect_complaints 'a row that is not the file' \
    "CONTRIBUTING.md: the row of \`$a\` says its C libraries are \"glibc alone\", and cmake/linux/$a.cmake makes them \"musl, glibc\"" \
    "CONTRIBUTING.md: the row of \`$a\` says it runs under qemu-other, and cmake/linux/$a.cmake under qemu-zelpintrial" \
    "README.md: the Platforms section does not name the tested platform \`$a\`"
cp "$scratch/contributing.before" "$tree/CONTRIBUTING.md"
add_row "| \`$a\` | \`$triplet\` | musl, glibc | qemu-zelpintrial |"
expect_complaints 'the row too' \
    "README.md: the Platforms section does not name the tested platform \`$a\`"

sed -i "s/^## Platforms\$/&\n\nThe trial's \`$a\`./" "$tree/README.md"
run_platforms_test || fail "every place names $a, and the test fails: $(cat "$scratch/output")"
echo "the platforms test named each file that lacked the trial's $a, until none did"
