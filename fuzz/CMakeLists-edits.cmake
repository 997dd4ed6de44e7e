# Edit-sequence fuzzer (libFuzzer; clang only, not built by CI). Configure a
# separate build with clang and -DVOROR_FUZZ_EDITS=ON, for example:
#   CXX=clang++ cmake -S . -B build-fuzz -DVOROR_FUZZ_EDITS=ON -DVOROR_BUILD_TESTS=OFF \
#     -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer"
#   cmake --build build-fuzz --target fuzz_edits
#   build-fuzz/fuzz_edits -max_total_time=600 corpus/
# It drives a main window, so it links the application through the test
# support library (which brings the engine's text, file and view layers).
add_executable(fuzz_edits ${CMAKE_CURRENT_LIST_DIR}/fuzz_edits.cpp)
target_link_libraries(fuzz_edits PRIVATE voror_testsupport voror_engine_file voror_engine_text voror_warnings)
target_compile_options(fuzz_edits PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_edits PRIVATE -fsanitize=fuzzer)
