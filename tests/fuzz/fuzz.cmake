# The fuzz harnesses. With the normal compiler each one replays its corpus
# (seeds and every input that once crashed) as a test; with
# -DTOYPHONE_FUZZ=ON and clang they are also built as libFuzzer programs.
set(FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(FUZZ_HARNESSES particles ParticleFileFuzz.cpp engine
                   tour TourFuzz.cpp engine
                   options OptionsFuzz.cpp engine)
# Extra seed folders elsewhere in the tree.
set(FUZZ_SEEDS_particles ${PROJECT_SOURCE_DIR}/assets/particles)
set(FUZZ_SEEDS_tour ${PROJECT_SOURCE_DIR}/tours)
set(FUZZ_SEEDS_options)

while(FUZZ_HARNESSES)
  list(POP_FRONT FUZZ_HARNESSES name source library)
  add_executable(fuzz_replay_${name} ${FUZZ_DIR}/${source} ${FUZZ_DIR}/replay_main.cpp)
  target_include_directories(fuzz_replay_${name} PRIVATE ${FUZZ_DIR})
  target_link_libraries(fuzz_replay_${name} PRIVATE ${library})
  add_test(NAME fuzz_replay_${name}
    COMMAND fuzz_replay_${name} ${FUZZ_DIR}/corpus/${name} ${FUZZ_SEEDS_${name}})
  set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../support/lsan.supp")
  if(TOYPHONE_FUZZ)
    add_executable(fuzz_${name} ${FUZZ_DIR}/${source})
    target_include_directories(fuzz_${name} PRIVATE ${FUZZ_DIR})
    target_link_libraries(fuzz_${name} PRIVATE ${library})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endwhile()

# The option parser's answers to a table of command lines, natively and as
# the browser's build compiles it (wasm32, where long has 32 bits) under
# node, which also replays the option harness's corpus there.
add_executable(options_table ${FUZZ_DIR}/OptionsTable.cpp)
target_link_libraries(options_table PRIVATE engine)
add_test(NAME options_table COMMAND options_table ${FUZZ_DIR}/options-table.txt)
find_program(TOYPHONE_EMXX em++)
find_program(TOYPHONE_NODE node)
if(TOYPHONE_EMXX AND TOYPHONE_NODE)
  add_test(NAME options_table_wasm32
    COMMAND sh ${FUZZ_DIR}/wasm32.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/wasm32
            ${FUZZ_DIR}/options-table.txt ${CMAKE_BINARY_DIR}/engine/WordsTable.cpp ${FUZZ_DIR}/corpus/options)
else()
  message(STATUS "emscripten or node not found: options_table_wasm32 is left out")
endif()
