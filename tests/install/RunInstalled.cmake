# Installs the build into a fresh prefix, moves the installed tree elsewhere
# and runs the game from there, headless, from a folder of its own: it must
# find its data by itself and take the same screenshot as the game in the
# build tree.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DPROGRAM=<build tree toyphone> -P RunInstalled.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere ${WORK_DIR}/reference)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
# The launcher starts the installed program whatever the PATH.
file(STRINGS ${WORK_DIR}/prefix/share/applications/toyphone.desktop execs REGEX "^Exec=")
foreach(exec ${execs})
  if(NOT exec MATCHES "^Exec=${WORK_DIR}/prefix/bin/toyphone( |$)")
    message(FATAL_ERROR "the launcher does not name the installed program: ${exec}")
  endif()
endforeach()
file(RENAME ${WORK_DIR}/prefix ${WORK_DIR}/moved)
foreach(f bin/toyphone share/applications/toyphone.desktop share/icons/hicolor/256x256/apps/toyphone.png
          share/icons/hicolor/scalable/apps/toyphone.svg share/toyphone/data/GOTHICI.ttf
          share/toyphone/data/bg_Music.mp3)
  if(NOT EXISTS ${WORK_DIR}/moved/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

file(WRITE ${WORK_DIR}/look.tour "wait 1.5\nshot home.png\n")
unset(ENV{TOYPHONE_DATA})
foreach(run "moved/bin/toyphone;elsewhere" "${PROGRAM};reference")
  list(GET run 0 program)
  list(GET run 1 folder)
  if(NOT IS_ABSOLUTE ${program})
    set(program ${WORK_DIR}/${program})
  endif()
  execute_process(COMMAND ${program} --headless --script ${WORK_DIR}/look.tour --clock 10:10 --seed 7
                          --writable ${WORK_DIR}/${folder}/writable
                  WORKING_DIRECTORY ${WORK_DIR}/${folder} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK_DIR}/${folder}/home.png)
    message(FATAL_ERROR "${program} did not run the tour (${rc}): ${err}")
  endif()
  if(err MATCHES "cannot|not found|failed")
    message(FATAL_ERROR "${program} could not load everything: ${err}")
  endif()
endforeach()
file(SHA256 ${WORK_DIR}/elsewhere/home.png installed)
file(SHA256 ${WORK_DIR}/reference/home.png built)
if(NOT installed STREQUAL built)
  message(FATAL_ERROR "the installed game draws another home screen than the built one")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
