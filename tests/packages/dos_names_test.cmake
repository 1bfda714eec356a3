# SPDX-License-Identifier: MIT
# The check that the build makes of the DOS zip's names, zelpin_is_dos_name
# of dos/names.cmake, takes an 8.3 name and refuses any other, by a table:
# the zip's own names, a folder of a longer version (ZELPIN101 for 1.0.1,
# 9 characters), an extension of 4, small letters, a blank, a second dot, an
# empty part, a mark that DOS refuses and a device's name. A check that let
# ZELPIN101 through would make a zip whose folder DOS cannot list as named.
#
#   cmake -DSOURCE_DIR=DIR -P dos_names_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/dos/names.cmake)
set(dos_names ZELPIN10 ZELPIN.COM ZELPIN.TXT LICENSE.TXT ZELPIN99 A A.B 12345678.123 "$#&'()@^.{}~" "_`-!%")
set(other_names ZELPIN101 ZELPIN101.TXT ZELPIN.TEXT zelpin.com Zelpin10 "A B.TXT" A..B A.B.C .TXT ZELPIN. ""
    "ZELPIN+1" "A*B" "A?B" "A/B" "A\\B" "A:B" NUL NUL.TXT CON COM1.TXT LPT9 "CLOCK$" ZELPIN-1.0-DOS)
set(failures)
foreach(name IN LISTS dos_names)
    zelpin_is_dos_name(taken "${name}")
    if(NOT taken)
        string(APPEND failures "\n  \"${name}\" is an 8.3 name, and the check refuses it")
    endif()
endforeach()
foreach(name IN LISTS other_names)
    zelpin_is_dos_name(taken "${name}")
    if(taken)
        string(APPEND failures "\n  \"${name}\" is no 8.3 name, and the check takes it")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "The DOS names' check is not DOS's:${failures}")
endif()
message(STATUS "The DOS names' check takes the 8.3 names and refuses the others")
