# The browser build (emcmake; tools/web/build.sh drives it). The libraries
# come from Debian's sources through tools/web/build_deps.py; the program
# becomes a page: toyphone.js and toyphone.wasm beside index.html, the page's
# own files and data/, the data folder in packs (platform/web/packs.txt)
# that the page fetches itself.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TOYPHONE_WEB_PREFIX "" CACHE PATH "Prefix that tools/web/build_deps.py built the libraries into")
if(NOT EXISTS "${TOYPHONE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TOYPHONE_WEB_PREFIX must name the prefix that tools/web/build_deps.py printed")
endif()
set(_web ${TOYPHONE_WEB_PREFIX})

# The same target names as the desktop's pkg-config targets.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web}/include/SDL2;${_web}/include"
  INTERFACE_LINK_LIBRARIES "${_web}/lib/libSDL2_mixer.a;${_web}/lib/libSDL2_ttf.a;${_web}/lib/libSDL2_image.a;${_web}/lib/libSDL2.a;${_web}/lib/libfreetype.a;${_web}/lib/libwebpdecoder.a;${_web}/lib/libpng16.a;${_web}/lib/libz.a")
# The page's pictures are WebP (tools/web/page_media.py): the engine reads their header with libwebp.
set(TOYPHONE_WEBP ON)
add_library(PkgConfig::LIBPNG INTERFACE IMPORTED)
set_target_properties(PkgConfig::LIBPNG PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web}/include"
  INTERFACE_LINK_LIBRARIES "${_web}/lib/libpng16.a;${_web}/lib/libz.a")
# GLES2 is emscripten's own WebGL 1.
add_library(PkgConfig::GLES2 INTERFACE IMPORTED)
add_library(PkgConfig::PUGIXML INTERFACE IMPORTED)
set_target_properties(PkgConfig::PUGIXML PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_web}/include"
  INTERFACE_LINK_LIBRARIES "${_web}/lib/libpugixml.a")

set(TOYPHONE_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

# The page's code goes over a phone's line: compiled for size (the link's
# wasm-opt then shrinks it for size too); its frames take no longer than at
# -O3 (tools/web/measure.py --only frames).
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")

# SDL's audio resumes the browser's audio context with these JavaScript
# helpers (in a file: their names start with "$", which no shell must see).
file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# Makes `target` the page's program and copies the page's files beside it.
function(toyphone_web_page target)
  set(page ${TOYPHONE_WEB_PAGE_DIR})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${page})
  target_link_options(${target} PRIVATE
    -sFORCE_FILESYSTEM=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
    -sENVIRONMENT=web
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json"
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")

  set(outputs)
  foreach(name index.html page.js page.css manifest.webmanifest)
    add_custom_command(OUTPUT ${page}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/platform/web/${name} ${page}/${name}
      DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/${name})
    list(APPEND outputs ${page}/${name})
  endforeach()
  # The page's own words in every language of the catalogue (po/).
  toyphone_words(page ${page}/words.js)
  list(APPEND outputs ${page}/words.js)
  # The SHA-256 that checks the packs where the browser has none of its own
  # (a page that is not a secure context), as Debian's libjs-jshash has it.
  set(sha256 /usr/share/javascript/jshash/sha256.js)
  set(sha256_licence /usr/share/doc/libjs-jshash/copyright)
  if(NOT EXISTS ${sha256} OR NOT EXISTS ${sha256_licence})
    message(FATAL_ERROR "${sha256} is missing: install Debian's libjs-jshash (sh tools/setup.sh)")
  endif()
  execute_process(COMMAND dpkg-query -W "-f=\${Version}" libjs-jshash OUTPUT_VARIABLE jshash_version)
  add_custom_command(OUTPUT ${page}/sha256.js
    COMMAND ${CMAKE_COMMAND} -E copy ${sha256} ${page}/sha256.js
    DEPENDS ${sha256})
  list(APPEND outputs ${page}/sha256.js)
  # The licences of the libraries compiled into the page or beside it and of the packed font.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page-licences.stamp
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TOYPHONE_WEB_PREFIX}/share/toyphone-web/licences ${page}/licences
    COMMAND ${CMAKE_COMMAND} -E copy ${TOYPHONE_WEB_PREFIX}/share/toyphone-web/versions.txt ${page}/licences/versions.txt
    COMMAND ${Python3_EXECUTABLE} -c "import sys; open(sys.argv[1], 'a').write(sys.argv[2] + '\\n')"
            ${page}/licences/versions.txt "jshash ${jshash_version}"
    COMMAND ${CMAKE_COMMAND} -E copy ${sha256_licence} ${page}/licences/jshash.copyright
    COMMAND ${CMAKE_COMMAND} -E copy ${TOYPHONE_DATA_DIR}/GOTHICI.LICENSE.txt ${page}/licences/GOTHICI.LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page-licences.stamp
    DEPENDS ${TOYPHONE_WEB_PREFIX}/share/toyphone-web/versions.txt ${CMAKE_BINARY_DIR}/assets/assets.stamp
            ${sha256_licence}
    VERBATIM)
  list(APPEND outputs ${CMAKE_BINARY_DIR}/page-licences.stamp)
  # The data in packs, lighter pictures and sounds; they are kept between builds.
  add_custom_command(OUTPUT ${page}/data/packs.json
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/pack_data.py --data ${TOYPHONE_DATA_DIR}
            --plan ${PROJECT_SOURCE_DIR}/platform/web/packs.txt --out ${page}/data --work ${CMAKE_BINARY_DIR}/packs
    DEPENDS ${CMAKE_BINARY_DIR}/assets/assets.stamp ${PROJECT_SOURCE_DIR}/platform/web/packs.txt
            ${PROJECT_SOURCE_DIR}/tools/web/pack_data.py ${PROJECT_SOURCE_DIR}/tools/web/page_media.py
            ${PROJECT_SOURCE_DIR}/tools/sound/make_sounds.py ${PROJECT_SOURCE_DIR}/tools/activities.py
            ${PROJECT_SOURCE_DIR}/app/Activities.def)
  list(APPEND outputs ${page}/data/packs.json)
  # Last, over the whole page: the icons, the service worker's list of this
  # build's files and the compressed copies.
  add_custom_command(OUTPUT ${page}/sw.js
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/seal_page.py ${page}
            --worker ${PROJECT_SOURCE_DIR}/platform/web/sw.js
    DEPENDS ${target} ${outputs} ${PROJECT_SOURCE_DIR}/platform/web/sw.js
            ${PROJECT_SOURCE_DIR}/tools/web/seal_page.py ${PROJECT_SOURCE_DIR}/tools/art/app_icon.py)
  add_custom_target(${target}_page ALL DEPENDS ${outputs} ${page}/sw.js)
  # The stamp and the font licence come from the asset build: it must run first.
  add_dependencies(${target}_page assets)
endfunction()
