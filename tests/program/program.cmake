# The program tests start the real toyphone executable.
if(NOT TARGET program_tests)
  return()
endif()
add_dependencies(program_tests toyphone)
target_compile_definitions(program_tests PRIVATE TOYPHONE_PROGRAM="$<TARGET_FILE:toyphone>")

# Full screen on a virtual X display, with and without a window manager.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME program_fullscreen_on_x
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/fullscreen_on_x.py $<TARGET_FILE:toyphone>)
  set_tests_properties(program_fullscreen_on_x PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

# A real window shows every change where it happens (only changes are sent on a software rasteriser).
if(Python3_Interpreter_FOUND)
  add_test(NAME program_window_on_x
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_on_x.py $<TARGET_FILE:toyphone>)
  set_tests_properties(program_window_on_x PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

# The grown-up question under a window manager that can minimise it.
if(Python3_Interpreter_FOUND)
  add_test(NAME program_question_on_x
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/question_on_x.py $<TARGET_FILE:toyphone>)
  set_tests_properties(program_question_on_x PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
