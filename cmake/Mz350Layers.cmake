# Layer targets and the rule of which layer may use which.
#
# mz350_add_layer(<name> SOURCES ... USES <layers...> LIBS <other libs...>)
# creates a static library whose sources may include headers of the listed layers only.
# mz350_check_layers() runs at the end of configuration and fails it when a layer links a
# layer it does not declare, or when one of its files includes a header of such a layer.

set(MZ350_LAYERS eq model host device sim ui)
# Folder that holds each layer's headers, as written in #include lines.
set(MZ350_LAYER_DIR_eq libeq)
set(MZ350_LAYER_DIR_model model)
set(MZ350_LAYER_DIR_host host)
set(MZ350_LAYER_DIR_device device)
set(MZ350_LAYER_DIR_sim sim)
set(MZ350_LAYER_DIR_ui ui)

function(mz350_set_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion
            $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Woverloaded-virtual>)
        if(MZ350_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
endfunction()

function(mz350_qt_defines target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS QT_NO_FOREACH
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)
endfunction()

function(mz350_add_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;USES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_USES} ${ARG_LIBS})
    mz350_set_warnings(${name})
    mz350_qt_defines(${name})
    set_property(GLOBAL APPEND PROPERTY MZ350_DEFINED_LAYERS ${name})
    set_property(GLOBAL PROPERTY MZ350_USES_${name} ${ARG_USES})
endfunction()

# Every executable and test target goes through this for the same warnings and defines.
function(mz350_target_defaults target)
    mz350_set_warnings(${target})
    mz350_qt_defines(${target})
endfunction()

function(mz350_check_layers)
    get_property(defined GLOBAL PROPERTY MZ350_DEFINED_LAYERS)
    foreach(layer IN LISTS defined)
        get_property(uses GLOBAL PROPERTY MZ350_USES_${layer})
        # Allowed = what it declares, transitively.
        set(allowed ${layer})
        set(queue ${uses})
        while(queue)
            list(POP_FRONT queue next)
            if(NOT next IN_LIST allowed)
                list(APPEND allowed ${next})
                get_property(more GLOBAL PROPERTY MZ350_USES_${next})
                list(APPEND queue ${more})
            endif()
        endwhile()
        get_target_property(links ${layer} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(link IN_LIST MZ350_LAYERS AND NOT link IN_LIST allowed)
                message(FATAL_ERROR "layer '${layer}' links layer '${link}', which it may not use")
            endif()
        endforeach()
        get_target_property(sources ${layer} SOURCES)
        get_target_property(srcdir ${layer} SOURCE_DIR)
        foreach(other IN LISTS MZ350_LAYERS)
            if(other IN_LIST allowed)
                continue()
            endif()
            set(dir ${MZ350_LAYER_DIR_${other}})
            foreach(src IN LISTS sources)
                if(NOT IS_ABSOLUTE "${src}")
                    set(src "${srcdir}/${src}")
                endif()
                if(NOT EXISTS "${src}")
                    continue()
                endif()
                file(STRINGS "${src}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${dir}/")
                if(hits)
                    message(FATAL_ERROR "layer '${layer}': ${src} includes a header of layer '${other}', which it may not use: ${hits}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
