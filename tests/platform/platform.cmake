# The JNI host is tested against a real VM and a Java stand-in for the host activity.
if(NOT TARGET platform_tests)
  return()
endif()
find_package(JNI COMPONENTS JVM)
find_package(Java COMPONENTS Development)
if(NOT JAVA_INCLUDE_PATH OR NOT JAVA_JVM_LIBRARY OR NOT Java_JAVAC_EXECUTABLE)
  message(WARNING "No JDK (jni.h, libjvm, javac) found: the JNI host tests are left out")
  return()
endif()

file(GLOB_RECURSE PLATFORM_JAVA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
set(PLATFORM_JAVA_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/platform_java)
add_custom_command(
  OUTPUT ${PLATFORM_JAVA_CLASSES}/stamp
  COMMAND ${Java_JAVAC_EXECUTABLE} --release 11 -d ${PLATFORM_JAVA_CLASSES} ${PLATFORM_JAVA_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${PLATFORM_JAVA_CLASSES}/stamp
  DEPENDS ${PLATFORM_JAVA_SOURCES}
  COMMENT "Compiling the Java host stand-in")
add_custom_target(platform_java_fixture DEPENDS ${PLATFORM_JAVA_CLASSES}/stamp)
add_dependencies(platform_tests platform_java_fixture)
target_link_libraries(platform_tests PRIVATE ${JAVA_JVM_LIBRARY})
target_compile_definitions(platform_tests PRIVATE TOYPHONE_JAVA_CLASSES="${PLATFORM_JAVA_CLASSES}")

# The native library started by a real VM as the Android host starts it: the
# load hook installs the Java activity as the host, and the back key on the
# home screen reaches its FinishApp. (Not in sanitizer builds: their runtime
# must be loaded before the VM, which is not.)
if(TARGET toyphone_native AND NOT CMAKE_BUILD_TYPE STREQUAL "Sanitize")
  get_filename_component(JAVA_BIN ${Java_JAVAC_EXECUTABLE} DIRECTORY)
  add_dependencies(toyphone_native platform_java_fixture)
  add_test(NAME NativeLibrary.LoadedByTheVmRunsTheGameWithTheJavaHost
    COMMAND ${JAVA_BIN}/java -Xcheck:jni -XX:-UsePerfData -Djava.library.path=$<TARGET_FILE_DIR:toyphone_native>
      -Dtoyphone.expect=FinishApp -cp ${PLATFORM_JAVA_CLASSES} org.toyphone.app.NativeLaunch
      --headless --script ${CMAKE_CURRENT_LIST_DIR}/native-launch.tour --writable ${CMAKE_CURRENT_BINARY_DIR}/native-launch)
  set_tests_properties(NativeLibrary.LoadedByTheVmRunsTheGameWithTheJavaHost PROPERTIES
    ENVIRONMENT "TOYPHONE_DATA=${TOYPHONE_DATA_DIR};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
    TIMEOUT 120)
  # The host's touches through the native entry, from inside a host call:
  # down and cancel on the colouring book's camera saves nothing, a second
  # finger's down and up saves once.
  add_test(NAME NativeLibrary.HostTouchesReachTheGameWithTheirPointersAndCancels
    COMMAND ${JAVA_BIN}/java -Xcheck:jni -XX:-UsePerfData -Djava.library.path=$<TARGET_FILE_DIR:toyphone_native>
      "-Dtoyphone.touchesOnShare=0:0:0.716:0.238,3:0:0.716:0.238,5:1:0.72:0.24,6:1:0.72:0.24"
      "-Dtoyphone.calls=ShowShareDailog;SaveImageToAlbum;" -cp ${PLATFORM_JAVA_CLASSES} org.toyphone.app.NativeLaunch
      --headless --script ${CMAKE_CURRENT_LIST_DIR}/native-touches.tour --writable ${CMAKE_CURRENT_BINARY_DIR}/native-launch)
  set_tests_properties(NativeLibrary.HostTouchesReachTheGameWithTheirPointersAndCancels PROPERTIES
    ENVIRONMENT "TOYPHONE_DATA=${TOYPHONE_DATA_DIR};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
    TIMEOUT 120)
endif()
