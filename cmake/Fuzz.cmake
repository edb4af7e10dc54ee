# libFuzzer harnesses (the fuzz preset, clang only). Every library of the tree is built with the
# fuzzer's coverage and the sanitizers, so that a harness sees the branches of the reader it feeds and
# any finding in it (a crash, a leak, undefined behaviour) stops the run and leaves the input behind.
if(NOT TASKARION_BUILD_FUZZ)
  function(taskarion_add_fuzzer)
  endfunction()
  function(taskarion_add_fuzz_seeds)
  endfunction()
  function(taskarion_write_fuzzer_list)
  endfunction()
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz preset needs clang: libFuzzer comes with it")
endif()
# -O1 as fuzzing is usually built: several times the runs of -O0, with the asserts kept.
add_compile_options(-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
add_custom_target(fuzzers)

# taskarion_add_fuzzer(<name> SOURCES ... LIBS ... [DICT file] [DEFINES ...] [CORPUS corpus name]
#                      [MAX_LEN bytes])
# One harness, its seed corpus in corpus/<name> beside it (or another harness's, named by CORPUS).
# MAX_LEN raises the size of the inputs tried beyond libFuzzer's 4096 bytes, for a reader whose limits
# lie further out.
# scripts/fuzz.sh runs every harness listed in the build tree's fuzzers.txt over its corpus, then beyond.
function(taskarion_add_fuzzer name)
  cmake_parse_arguments(ARG "" "DICT;CORPUS;MAX_LEN" "SOURCES;LIBS;DEFINES" ${ARGN})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS ${name})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} taskarion_fuzzsupport)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(dict "")
  if(ARG_DICT)
    set(dict ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT})
  endif()
  set_property(GLOBAL APPEND PROPERTY TASKARION_FUZZERS
    "${name} $<TARGET_FILE:${name}> ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${ARG_CORPUS} ${ARG_MAX_LEN} ${dict}")
endfunction()

# taskarion_add_fuzz_seeds(<name> SOURCES ... LIBS ...)
# The program that writes a layer's seed corpora with the layer's own writers: run once by
# scripts/fuzz-seeds.sh, its output committed.
# Both kinds link platform/fuzzsupport, the steps every harness and seed program shares.
function(taskarion_add_fuzz_seeds name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} taskarion_fuzzsupport)
  add_dependencies(fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY TASKARION_FUZZ_SEEDS "$<TARGET_FILE:${name}> ${CMAKE_CURRENT_SOURCE_DIR}/corpus")
endfunction()

# Called once every folder has added its harnesses.
function(taskarion_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY TASKARION_FUZZERS)
  get_property(seeds GLOBAL PROPERTY TASKARION_FUZZ_SEEDS)
  list(JOIN fuzzers "\n" fuzzers)
  list(JOIN seeds "\n" seeds)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "${fuzzers}\n")
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzseeds.txt CONTENT "${seeds}\n")
endfunction()
