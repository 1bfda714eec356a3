# SPDX-License-Identifier: MIT
# The Arch package's PKGBUILD, with the project's version, description, URL
# and maintainer, which tools/release hands to makepkg with the Linux
# tarballs (packaging/arch/package.sh).
configure_file(packaging/arch/PKGBUILD.in arch/PKGBUILD @ONLY)
# The machines that it is made for, its arch=() line: each Linux build for
# one of them tests its package (tests/packages/arch_test.sh).
file(STRINGS packaging/arch/PKGBUILD.in arch_line REGEX "^arch=\\(.*\\)$")
string(REGEX REPLACE "^arch=\\((.*)\\)$" "\\1" ZELPIN_ARCH_MACHINES "${arch_line}")
separate_arguments(ZELPIN_ARCH_MACHINES)
