# Writes mz350ctl's bash completion with the parameter paths it accepts, read from the built
# tool itself so the list cannot drift from the parameter tree.
#   cmake -DMZ350CTL=path/to/mz350ctl -DTEMPLATE=mz350ctl.bash.in -DOUTPUT=mz350ctl -P Mz350Completion.cmake
# Without MZ350CTL (a cross build, whose tool cannot run here) the completion has no paths.

# Appends to `paths` the path of every value below `json`, named from `prefix`.
function(mz350_collect_paths json prefix)
    string(JSON type TYPE "${json}")
    if(NOT type STREQUAL "OBJECT" AND NOT type STREQUAL "ARRAY")
        list(APPEND paths "${prefix}")
        set(paths "${paths}" PARENT_SCOPE)
        return()
    endif()
    string(JSON count LENGTH "${json}")
    if(count EQUAL 0)
        return()
    endif()
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        if(type STREQUAL "OBJECT")
            string(JSON step MEMBER "${json}" ${index})
        else()
            set(step ${index})
        endif()
        string(JSON child GET "${json}" "${step}")
        if(prefix STREQUAL "")
            mz350_collect_paths("${child}" "${step}")
        else()
            mz350_collect_paths("${child}" "${prefix}.${step}")
        endif()
    endforeach()
    set(paths "${paths}" PARENT_SCOPE)
endfunction()

set(paths "")
if(MZ350CTL)
    # The simulated processor answers with the same parameter tree as a real one.
    execute_process(COMMAND "${MZ350CTL}" --simulator dump
        OUTPUT_VARIABLE dump ERROR_VARIABLE dump_errors RESULT_VARIABLE dump_result)
    if(NOT dump_result EQUAL 0)
        message(FATAL_ERROR "mz350ctl --simulator dump failed (${dump_result}): ${dump_errors}")
    endif()
    # Both families share one layout; the union keeps a member either might lack.
    foreach(family sing dance)
        string(JSON tree GET "${dump}" ${family})
        mz350_collect_paths("${tree}" "")
    endforeach()
    list(REMOVE_DUPLICATES paths)
    list(SORT paths)
endif()
list(JOIN paths "\n" MZ350CTL_PATHS)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
