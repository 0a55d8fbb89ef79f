find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The asset build removes what it made and makes no more (a small tree of its own).
add_test(NAME asset_build_removes_stale
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/asset_build.py ${CMAKE_CURRENT_BINARY_DIR}/asset-build)
set_tests_properties(asset_build_removes_stale PROPERTIES TIMEOUT 120)

# The page's build steps on a cache folder of the test's own (never the shared
# one): a locked cache makes the library step wait, and a failed library step
# stops the page's build with its own message. Left out without emscripten.
find_program(TOYPHONE_EMCC emcc)
if(NOT TOYPHONE_EMCC)
  return()
endif()
foreach(step lock failure)
  add_test(NAME web_build_${step}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/web_build_steps.py ${step}
            ${CMAKE_CURRENT_BINARY_DIR}/web-build-${step})
  set_tests_properties(web_build_${step} PROPERTIES TIMEOUT 120)
endforeach()
