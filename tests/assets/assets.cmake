# The sound tests measure loudness and true peaks with libebur128.
if(NOT TARGET asset_tests)
  return()
endif()
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
target_link_libraries(asset_tests PRIVATE PkgConfig::EBUR128)
