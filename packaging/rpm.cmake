# SPDX-License-Identifier: MIT
# The RPM, for Fedora, RHEL and openSUSE, made by CPack's RPM generator from
# the same install as the Debian package. The RPM's own files are set by
# packaging/rpm-tree.cmake, which CPack runs on that install before it packs:
# the licence in /usr/share/licenses/zelpin, and none of Debian's own files.
# It is named as the RPM world names it, zelpin-1.0-1.x86_64.rpm, for the
# processor's RPM name: the platform's file gives it where it is not the
# compiler's (armv7hl for arm).
list(APPEND CPACK_GENERATOR RPM)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack-generator.cmake)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# Installed where the distribution looks, in /usr, and nowhere else.
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
if(DEFINED ZELPIN_RPM_ARCHITECTURE)
    set(CPACK_RPM_PACKAGE_ARCHITECTURE ${ZELPIN_RPM_ARCHITECTURE})
else()
    set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_ZELPIN_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_USER_FILELIST
    "%doc /usr/${CMAKE_INSTALL_DOCDIR}/README.md"
    "%license /usr/${CMAKE_INSTALL_DATAROOTDIR}/licenses/zelpin/LICENSE")
# The folders that the distribution's own packages own (filesystem, vim's,
# emacs's): the package owns only its own below them, which its removal
# takes away.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/licenses
    /usr/share/vim /usr/share/vim/vimfiles /usr/share/nvim /usr/share/nvim/site
    /usr/share/emacs /usr/share/emacs/site-lisp)
# The changelog, from CHANGELOG.md, as packaging/rpm-changelog.sh writes it.
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/rpm-changelog)
add_custom_command(OUTPUT rpm-changelog
    COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/rpm-changelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        ${ZELPIN_MAINTAINER} ${CPACK_RPM_PACKAGE_RELEASE} rpm-changelog
    DEPENDS CHANGELOG.md packaging/rpm-changelog.sh
    COMMENT "Making the RPM changelog from CHANGELOG.md"
    VERBATIM)
add_custom_target(rpm_changelog ALL DEPENDS rpm-changelog)
# The same bytes from the same commit: every time is SOURCE_DATE_EPOCH, the
# build's own time and the files' alike, and the build host is no machine's
# name. The program is stripped already, and the manual gzipped: rpmbuild's
# own passes over the files, with the host's strip, which knows no other
# processor's programs, are left out, and so are the links of
# /usr/lib/.build-id, which only a package of debugging symbols would use.
string(JOIN "\n" CPACK_RPM_SPEC_MORE_DEFINE
    "%define packager ${ZELPIN_MAINTAINER}"
    "%define _buildhost reproducible"
    "%define use_source_date_epoch_as_buildtime 1"
    "%define clamp_mtime_to_source_date_epoch 1"
    "%define _build_id_links none"
    "%define __os_install_post %{nil}")
