# The catalogue of the grown-ups' words (po/) and what the build makes of it
# (tools/words/words.py): the game's table, the page's, the launcher's and
# the software centres' translations.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# polib comes as a Debian package, for Debian's own python3.
set(TOYPHONE_WORDS_PYTHON ${Python3_EXECUTABLE})
execute_process(COMMAND ${TOYPHONE_WORDS_PYTHON} -c "import polib" RESULT_VARIABLE _no_polib OUTPUT_QUIET ERROR_QUIET)
if(_no_polib AND EXISTS /usr/bin/python3)
  execute_process(COMMAND /usr/bin/python3 -c "import polib" RESULT_VARIABLE _no_polib OUTPUT_QUIET ERROR_QUIET)
  if(NOT _no_polib)
    set(TOYPHONE_WORDS_PYTHON /usr/bin/python3)
  endif()
endif()
if(_no_polib)
  message(FATAL_ERROR "The catalogue of words needs polib: apt-get install python3-polib")
endif()
find_program(TOYPHONE_MSGFMT msgfmt REQUIRED)

set(TOYPHONE_WORDS_TOOL ${PROJECT_SOURCE_DIR}/tools/words/words.py)
file(GLOB TOYPHONE_WORDS_PO CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(TOYPHONE_WORDS_SOURCES ${TOYPHONE_WORDS_PO} ${PROJECT_SOURCE_DIR}/po/LINGUAS ${TOYPHONE_WORDS_TOOL})

# Writes `out` with words.py's `what` (table or page).
function(toyphone_words what out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${TOYPHONE_WORDS_PYTHON} ${TOYPHONE_WORDS_TOOL} ${what} ${out}
    DEPENDS ${TOYPHONE_WORDS_SOURCES}
    COMMENT "The catalogue's words: ${what}")
endfunction()
