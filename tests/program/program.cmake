# The program tests start the real toyphone executable.
if(NOT TARGET program_tests)
  return()
endif()
add_dependencies(program_tests toyphone)
target_compile_definitions(program_tests PRIVATE TOYPHONE_PROGRAM="$<TARGET_FILE:toyphone>")
