# SPDX-License-Identifier: MIT
# What CPack does for one generator alone, read as it starts each: the RPM's
# files are set on the install before it is packed.
if(CPACK_GENERATOR STREQUAL RPM)
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/rpm-tree.cmake)
endif()
