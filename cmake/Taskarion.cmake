# Helpers shared by every folder of the tree.

# The program's four-part version, for the About box and the update check.
set(TASKARION_VERSION_STRING "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")

# taskarion_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are included as "<folder>/header.h" from the tree's top.
function(taskarion_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# taskarion_add_test(<name> SOURCES ... LIBS ... [GUI])
# One GoogleTest executable; every case becomes a CTest test. GUI tests get a QApplication on the
# offscreen platform, the others a QCoreApplication.
function(taskarion_add_test name)
  if(NOT TASKARION_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/platform/testsupport/printers.h)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} taskarion_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} taskarion_testmain_core)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1"
      TIMEOUT 300)
endfunction()
