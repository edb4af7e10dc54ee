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

# taskarion_add_test(<name> SOURCES ... LIBS ... [GUI] [SHARDS n])
# One GoogleTest executable, run by CTest as one test: the cases share the process, so a run starts a
# process per executable rather than per case. SHARDS splits a long executable into n tests that each
# run every n-th case, so its cases still spread over the runner's jobs. GUI tests get a QApplication
# on the offscreen platform, the others a QCoreApplication.
function(taskarion_add_test name)
  if(NOT TASKARION_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/platform/testsupport/printers.h)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} taskarion_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} taskarion_testmain_core)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${name})
    set_tests_properties(${name}/${shard} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT 900)
  endforeach()
endfunction()
