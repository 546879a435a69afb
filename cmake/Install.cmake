# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it: the
# three programs, the sample show under the data folder (where the installed viewer finds it
# when no folder is named), the desktop entry with the program's icon, the man pages, and the
# package's copyright file and change log (packaging/).
include(GNUInstallDirs)

foreach(program vistarelle vistarelle-sim vistarelle-list)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# The sample show's files are listed where they are made.
get_directory_property(sample_show_files
    DIRECTORY ${PROJECT_SOURCE_DIR}/tools/make_sample_show DEFINITION sample_show_outputs)
install(FILES ${sample_show_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/vistarelle/sample-show)

install(FILES ${PROJECT_SOURCE_DIR}/tools/vistarelle/vistarelle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The manual pages and the package's change log go in compressed, as Debian's policy asks, by
# gzip -9n (no name or time stamp inside, so that the same sources give the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_dir ${PROJECT_BINARY_DIR}/compressed)
set(compressed_files)
# Each source file becomes compressed_dir/NAME.gz.
#   vistarelle_compress(SOURCE NAME)
function(vistarelle_compress source name)
    set(output ${compressed_dir}/${name}.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${compressed_dir}/${name}
        COMMAND ${GZIP_PROGRAM} -9nf ${compressed_dir}/${name}
        DEPENDS ${source} VERBATIM)
    set(compressed_files ${compressed_files} ${output} PARENT_SCOPE)
endfunction()
set(man_pages vistarelle.1 vistarelle-sim.1 vistarelle-list.1)
foreach(page IN LISTS man_pages)
    vistarelle_compress(${PROJECT_SOURCE_DIR}/docs/man/${page} ${page})
endforeach()
vistarelle_compress(${PROJECT_SOURCE_DIR}/packaging/changelog changelog.Debian)
add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})

list(TRANSFORM man_pages PREPEND ${compressed_dir}/ OUTPUT_VARIABLE installed_pages)
list(TRANSFORM installed_pages APPEND .gz)
install(FILES ${installed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${compressed_dir}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vistarelle)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vistarelle)

set(CPACK_PACKAGE_NAME vistarelle)
set(CPACK_PACKAGE_VENDOR "Vistarelle")
set(CPACK_PACKAGE_CONTACT "Vistarelle <help@vistarelle.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture slide-show viewer for a 240 x 320 handheld screen")
# One string: the lines after the summary, each at most 79 characters (CPack puts a space
# before each).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Plays slide shows of pictures listed in Vistarelle.INI on an emulated handheld\n"
    "screen shown in a desktop window, or headless. Comes with a simulator driven by\n"
    "scripts and a tool that checks and writes slide lists.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package's own revision is the one of the change log's latest entry, "vistarelle
# (VERSION-REVISION) ...", so that the two agree (the suite checks its VERSION).
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog latest_entry LIMIT_COUNT 1)
if(NOT latest_entry MATCHES "^vistarelle \\([^)]+-([0-9]+)\\)")
    message(FATAL_ERROR "packaging/changelog does not begin with an entry: ${latest_entry}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# dpkg-shlibdeps sees only what the programs are linked with. Besides that they need the
# libraries they open themselves (OpenedLibraries.cmake) and the typeface the screen's text is
# drawn in: the package depends by name on the Debian packages that hold them.
set(runtime_packages fonts-dejavu-core)
get_property(opened_libraries GLOBAL PROPERTY VISTARELLE_OPENED_LIBRARIES)
find_program(DPKG_QUERY_PROGRAM dpkg-query)
foreach(library IN LISTS opened_libraries)
    if(NOT DPKG_QUERY_PROGRAM)
        break()
    endif()
    # The library may lie in /lib or /usr/lib whichever way its package lists it.
    string(REGEX REPLACE "^/usr/" "/" pattern "${library}")
    execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -S "*${pattern}"
                    OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE failed)
    if(failed OR NOT owner MATCHES "^([^:, ]+)")
        message(WARNING "No Debian package holds ${library}: the package will not depend on it")
        continue()
    endif()
    list(APPEND runtime_packages ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES runtime_packages)
list(JOIN runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
