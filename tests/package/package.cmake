# The Debian package (tools/deb/make_deb.sh), checked with lintian, the
# launcher and metainfo validators and a headless run of the packaged game.
# Left out where those tools are missing (tools/setup.sh installs them).
find_program(TOYPHONE_LINTIAN lintian)
find_program(TOYPHONE_APPSTREAMCLI appstreamcli)
find_program(TOYPHONE_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(TOYPHONE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT TOYPHONE_LINTIAN OR NOT TOYPHONE_APPSTREAMCLI OR NOT TOYPHONE_DESKTOP_FILE_VALIDATE OR NOT TOYPHONE_DPKG_SHLIBDEPS)
  message(STATUS "lintian, appstreamcli, desktop-file-validate or dpkg-dev not found: the package test is left out")
  return()
endif()
add_test(NAME deb_package
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_deb.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/deb-package)
set_tests_properties(deb_package PROPERTIES TIMEOUT 600)

# The package installed without recommended packages into a minimal Debian
# made by debootstrap (as root; skipped, saying why, where it cannot be).
add_test(NAME deb_minimal_root
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/minimal_root.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/deb-minimal-root)
set_tests_properties(deb_minimal_root PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
