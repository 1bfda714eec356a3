# SPDX-License-Identifier: MIT
# The RPM's files, set on the install that CPack packs: the licence where RPM
# distributions keep one, /usr/share/licenses/zelpin/LICENSE, and none of the
# files that are Debian's alone: its copyright and changelog, which the RPM
# says in its own header, and lintian's override.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(REMOVE ${root}/share/doc/zelpin/copyright ${root}/share/doc/zelpin/changelog.gz)
file(REMOVE_RECURSE ${root}/share/lintian)
file(MAKE_DIRECTORY ${root}/share/licenses/zelpin)
file(COPY_FILE ${CPACK_ZELPIN_LICENSE} ${root}/share/licenses/zelpin/LICENSE ONLY_IF_DIFFERENT)
