# Edit-sequence fuzzer (libFuzzer; clang only, not built by CI). Configure a
# separate build with clang and -DVOROR_FUZZ_EDITS=ON, for example:
#   CXX=clang++ cmake -S . -B build-fuzz -DVOROR_FUZZ_EDITS=ON \
#     -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer"
#   cmake --build build-fuzz --target fuzz_edits
#   build-fuzz/fuzz_edits -max_total_time=600 corpus/
add_executable(fuzz_edits ${CMAKE_CURRENT_LIST_DIR}/fuzz_edits.cpp)
target_include_directories(fuzz_edits PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(fuzz_edits PRIVATE voror_core Qt6::Test)
target_compile_options(fuzz_edits PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_edits PRIVATE -fsanitize=fuzzer)
