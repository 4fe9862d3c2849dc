# The device link's reply fuzzer: reassembly and frame decoding of arbitrary reports.
# Run: device_reply_fuzz -max_total_time=60 -max_len=1024
add_executable(device_reply_fuzz ${CMAKE_CURRENT_LIST_DIR}/device_reply_fuzz.cpp)
target_link_libraries(device_reply_fuzz PRIVATE device)
target_compile_options(device_reply_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(device_reply_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
mz350_target_defaults(device_reply_fuzz)
