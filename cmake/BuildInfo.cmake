# The build record that build_version_info answers with, fixed when the project is configured.
find_package(Git QUIET)
set(MZ350_BUILD_HASH "0000000")
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE hash_result ERROR_QUIET)
    if(hash_result EQUAL 0 AND hash MATCHES "^[0-9a-f]+$")
        string(SUBSTRING "${hash}" 0 7 MZ350_BUILD_HASH)
    endif()
endif()
string(TIMESTAMP seconds "%s" UTC)
string(TIMESTAMP micros "%f" UTC)
string(SUBSTRING "${micros}" 0 3 millis)
set(MZ350_BUILD_TIMESTAMP "${seconds}${millis}")
set(MZ350_VERSION "${PROJECT_VERSION}")
set(MZ350_FEATURES [=["debug", "mz350", "custom-protocol", "default"]=])
if(MZ350_ENGINEER)
    string(APPEND MZ350_FEATURES [=[, "engineer"]=])
endif()
set(MZ350_FEATURES "[${MZ350_FEATURES}]")
