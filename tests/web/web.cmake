# The browser edition in Debian's headless Chromium, and in Firefox ESR and
# WebKitGTK on a virtual display. web_page builds the page into <build>/web
# (tools/web/build.sh; tools/setup.sh has already built the libraries once,
# so this is quick); then every tour is played in the page in each engine and
# compared with the native program, and the page is used as a person would.
# Left out without emscripten or Chromium; the page's server needs neither;
# an engine that is not installed skips its tests.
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

# Firefox is driven over a WebSocket: the Python that has Debian's
# python3-websockets (another Python found first, such as a private one, may not).
set(web_engines_python ${Python3_EXECUTABLE})
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import websockets" RESULT_VARIABLE no_websockets
                OUTPUT_QUIET ERROR_QUIET)
if(no_websockets AND EXISTS /usr/bin/python3)
  set(web_engines_python /usr/bin/python3)
endif()

file(GLOB web_tours CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tours/*.tour)
foreach(tour ${web_tours})
  get_filename_component(name ${tour} NAME_WE)
  add_test(NAME web_tour_${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tour_in_browser.py
            --page ${web_build}/page --native $<TARGET_FILE:toyphone> --tour ${tour}
            --out ${CMAKE_BINARY_DIR}/web-tours/${name})
  set_tests_properties(web_tour_${name} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300)
  foreach(engine firefox webkit)
    add_test(NAME web_tour_${engine}_${name}
      COMMAND ${web_engines_python} ${CMAKE_CURRENT_LIST_DIR}/tour_in_browser.py --engine ${engine}
              --page ${web_build}/page --native $<TARGET_FILE:toyphone> --tour ${tour}
              --out ${CMAKE_BINARY_DIR}/web-tours-${engine}/${name})
    set_tests_properties(web_tour_${engine}_${name} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300
                         SKIP_RETURN_CODE 77)
  endforeach()
endforeach()

# The page as a person uses it, one test per group of page_in_browser.py,
# so that they run side by side.
foreach(group Layout Drawing Offline NewBuild Gate Touch Phone Streaming Lost Packs Words)
  string(TOLOWER ${group} name)
  add_test(NAME web_page_play_${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/page_in_browser.py --page ${web_build}/page
            --native $<TARGET_FILE:toyphone> ${group}Test)
  set_tests_properties(web_page_play_${name} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300)
endforeach()

# What of that the automation of Firefox and WebKitGTK can send.
foreach(engine firefox webkit)
  foreach(group Play Gate Offline)
    string(TOLOWER ${group} name)
    add_test(NAME web_page_${engine}_${name}
      COMMAND ${web_engines_python} ${CMAKE_CURRENT_LIST_DIR}/page_in_engines.py --page ${web_build}/page
              --engine ${engine} ${group}Test)
    set_tests_properties(web_page_${engine}_${name} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300
                         SKIP_RETURN_CODE 77)
  endforeach()
endforeach()

# The page's script SHA-256 against node's crypto.subtle, over the built page's packs.
find_program(TOYPHONE_NODE NAMES node nodejs)
if(TOYPHONE_NODE)
  add_test(NAME web_page_digests COMMAND ${TOYPHONE_NODE} ${CMAKE_CURRENT_LIST_DIR}/page_digests_test.js ${web_build}/page)
  set_tests_properties(web_page_digests PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 60)
endif()

add_test(NAME web_page_addresses
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/page_addresses.py --page ${web_build}/page)
set_tests_properties(web_page_addresses PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300)
