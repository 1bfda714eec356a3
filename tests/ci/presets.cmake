# SPDX-License-Identifier: MIT
# CMakePresets.json as the tests that check the presets read it.
#
# zelpin_read_presets(SOURCE_DIR KIND...): for each KIND (configure, build,
# test, workflow), KIND_names, the names of its presets in their order, and
# KIND_NAME, each one's JSON, in the caller's scope.
macro(zelpin_read_presets source_dir)
    file(READ ${source_dir}/CMakePresets.json zelpin_presets)
    foreach(zelpin_kind IN ITEMS ${ARGN})
        set(${zelpin_kind}_names)
        string(JSON zelpin_count LENGTH "${zelpin_presets}" ${zelpin_kind}Presets)
        math(EXPR zelpin_last "${zelpin_count} - 1")
        foreach(zelpin_index RANGE ${zelpin_last})
            string(JSON zelpin_preset GET "${zelpin_presets}" ${zelpin_kind}Presets ${zelpin_index})
            string(JSON zelpin_name GET "${zelpin_preset}" name)
            list(APPEND ${zelpin_kind}_names ${zelpin_name})
            set(${zelpin_kind}_${zelpin_name} "${zelpin_preset}")
        endforeach()
    endforeach()
endmacro()

# field(VARIABLE PRESET_JSON KEY...): the preset's value at KEY..., or empty.
function(field variable preset)
    string(JSON value ERROR_VARIABLE error GET "${preset}" ${ARGN})
    if(error)
        set(value)
    endif()
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()
