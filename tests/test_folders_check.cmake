# Fails when a folder under tests/ holds a CMakeLists.txt that tests/CMakeLists.txt does not add:
# such a folder's tests would be neither built nor run, and nothing else would say so.
#   cmake -DTESTS_DIR=<source>/tests -P test_folders_check.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT TESTS_DIR)
    message(FATAL_ERROR "TESTS_DIR is not set")
endif()

file(READ "${TESTS_DIR}/CMakeLists.txt" listing)
string(REGEX MATCHALL "add_subdirectory\\(([A-Za-z0-9_./-]+)\\)" added_calls "${listing}")
set(added "")
foreach(call IN LISTS added_calls)
    string(REGEX REPLACE "add_subdirectory\\(([A-Za-z0-9_./-]+)\\)" "\\1" folder "${call}")
    list(APPEND added "${folder}")
endforeach()

file(GLOB build_files RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*/CMakeLists.txt")
set(missing "")
foreach(build_file IN LISTS build_files)
    get_filename_component(folder "${build_file}" DIRECTORY)
    if(NOT folder IN_LIST added)
        list(APPEND missing "${folder}")
    endif()
endforeach()

if(missing)
    list(JOIN missing ", " missing_text)
    message(FATAL_ERROR "tests/CMakeLists.txt does not add: ${missing_text}")
endif()
list(LENGTH added count)
message(STATUS "all ${count} test folders are added")
