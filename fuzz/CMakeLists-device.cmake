# The device link's reply fuzzer: reassembly and frame decoding of arbitrary reports. The
# protocol sources are compiled again with coverage, like the model's above.
set(fuzz_device_sources bytecodec.cpp deviceframe.cpp frameassembler.cpp)
list(TRANSFORM fuzz_device_sources PREPEND ${PROJECT_SOURCE_DIR}/device/protocol/)
add_executable(device_reply_fuzz ${CMAKE_CURRENT_LIST_DIR}/device_reply_fuzz.cpp ${fuzz_device_sources})
target_include_directories(device_reply_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(device_reply_fuzz PRIVATE device)
target_compile_options(device_reply_fuzz PRIVATE -fsanitize=fuzzer,${fuzz_sanitizers} -fno-sanitize-recover=undefined)
target_link_options(device_reply_fuzz PRIVATE -fsanitize=fuzzer,${fuzz_sanitizers})
mz350_target_defaults(device_reply_fuzz)
