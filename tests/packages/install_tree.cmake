# SPDX-License-Identifier: MIT
# Lays out BUILD's install below PREFIX afresh, as cmake --install --strip
# lays it out for the packages: the one tree that the tests of an installed
# tree read.
#
#     cmake -DBUILD=... -DPREFIX=... -P install_tree.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip COMMAND_ERROR_IS_FATAL ANY)
