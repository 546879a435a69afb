# Libraries the programs open themselves when they first need them (dlopen), so that a machine
# without one still runs everything that does not. The linker never sees them, so neither do the
# packaging tools: each is recorded here, and the Debian package depends on the package that
# holds it (Install.cmake).

# Sets `variable` to the SONAME of the library `name` (as in -lname), found through its
# development link in the folders given after the name, or the usual ones. That is the file the
# program must open: the one whose interface matches the headers it was built with. The file's
# full path is recorded in the global property VISTARELLE_OPENED_LIBRARIES.
function(vistarelle_opened_library variable name)
    find_library(vistarelle_${name}_library NAMES ${name} HINTS ${ARGN} REQUIRED)
    set(library ${vistarelle_${name}_library})
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library}
                    OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    if(NOT dump MATCHES "SONAME +([^\n ]+)")
        message(FATAL_ERROR "no SONAME in ${library}")
    endif()
    set(soname ${CMAKE_MATCH_1})
    get_filename_component(folder "${library}" DIRECTORY)
    set_property(GLOBAL APPEND PROPERTY VISTARELLE_OPENED_LIBRARIES "${folder}/${soname}")
    set(${variable} ${soname} PARENT_SCOPE)
endfunction()
