# The folder check on a small tree of its own: a tree whose folders include one way passes, and one
# include back makes it fail with the folders of the cycle. Run as cmake -DWORK=<folder> -P <this>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../FolderLayers.cmake)

set(PROJECT_SOURCE_DIR ${WORK})
file(REMOVE_RECURSE ${WORK}/tree)
file(WRITE ${WORK}/tree/a/a.cpp "#include \"tree/b/b.h\"\n#include \"a.h\"\n")
file(WRITE ${WORK}/tree/b/b.h "#pragma once\n#include \"tree/c/c.h\"\n#include <QString>\n")
file(WRITE ${WORK}/tree/c/c.h "#pragma once\n")
taskarion_forbid_folder_cycles(tree)
message(STATUS "a tree without a cycle passes")

file(APPEND ${WORK}/tree/c/c.h "#include \"tree/b/b.h\"\n")
taskarion_forbid_folder_cycles(tree)
