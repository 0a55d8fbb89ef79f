# The browser edition in Debian's headless Chromium. web_page builds the page
# into <build>/web (tools/web/build.sh; tools/setup.sh has already built the
# libraries once, so this is quick); then every tour is played in the page
# and compared with the native program, and the page is used as a person
# would. Left out without emscripten or Chromium; the page's server needs neither.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME web_page_server COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/page_server.py)
add_test(NAME web_page_media COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/page_media_test.py)

find_program(TOYPHONE_CHROMIUM NAMES chromium chromium-browser)
find_program(TOYPHONE_EMCMAKE emcmake)
find_program(TOYPHONE_IMAGEMAGICK convert)
if(NOT TOYPHONE_CHROMIUM OR NOT TOYPHONE_EMCMAKE OR NOT TOYPHONE_IMAGEMAGICK)
  message(STATUS "emscripten, Chromium or ImageMagick not found: the browser tests are left out")
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(web_build ${CMAKE_BINARY_DIR}/web)
add_test(NAME web_page COMMAND sh ${PROJECT_SOURCE_DIR}/tools/web/build.sh ${web_build})
# The first build of the libraries from source takes minutes; later ones are cached.
set_tests_properties(web_page PROPERTIES FIXTURES_SETUP web_page TIMEOUT 1800)

file(GLOB web_tours CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tours/*.tour)
foreach(tour ${web_tours})
  get_filename_component(name ${tour} NAME_WE)
  add_test(NAME web_tour_${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tour_in_browser.py
            --page ${web_build}/page --native $<TARGET_FILE:toyphone> --tour ${tour}
            --out ${CMAKE_BINARY_DIR}/web-tours/${name})
  set_tests_properties(web_tour_${name} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300)
endforeach()

# The page as a person uses it, one test per group of page_in_browser.py,
# so that they run side by side.
foreach(group Layout Drawing Offline NewBuild Gate Touch Phone Streaming Lost)
  string(TOLOWER ${group} name)
  add_test(NAME web_page_play_${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/page_in_browser.py --page ${web_build}/page
            --native $<TARGET_FILE:toyphone> ${group}Test)
  set_tests_properties(web_page_play_${name} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300)
endforeach()

add_test(NAME web_page_addresses
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/page_addresses.py --page ${web_build}/page)
set_tests_properties(web_page_addresses PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300)
