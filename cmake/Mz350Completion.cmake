# Writes mz350ctl's bash completion with the parameter paths it accepts, read from the built
# tool itself so the list cannot drift from the parameter tree.
#   cmake -DMZ350CTL=path/to/mz350ctl -DTEMPLATE=mz350ctl.bash.in -DOUTPUT=mz350ctl -P Mz350Completion.cmake
# Without MZ350CTL (a cross build, whose tool cannot run here) the completion has no paths.

# Appends to `paths` the path of every value below `json` (an object or an array), named from
# `prefix`. Values are typed through their parent: GET answers a scalar without its JSON form.
function(mz350_collect_paths json prefix)
    string(JSON type TYPE "${json}")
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
        if(prefix STREQUAL "")
            set(path "${step}")
        else()
            set(path "${prefix}.${step}")
        endif()
        string(JSON child_type TYPE "${json}" "${step}")
        if(child_type STREQUAL "OBJECT" OR child_type STREQUAL "ARRAY")
            string(JSON child GET "${json}" "${step}")
            mz350_collect_paths("${child}" "${path}")
        else()
            list(APPEND paths "${path}")
        endif()
    endforeach()
    set(paths "${paths}" PARENT_SCOPE)
endfunction()

set(paths "")
if(MZ350CTL)
    # A sanitizer build's tool may hold memory at exit; that says nothing about the list.
    if(NOT DEFINED ENV{ASAN_OPTIONS})
        set(ENV{ASAN_OPTIONS} detect_leaks=0)
    endif()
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
