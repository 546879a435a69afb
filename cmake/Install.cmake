# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it: the
# three programs, the sample show under the data folder (where the installed viewer finds it
# when no folder is named), the desktop entry with the program's icon, and the man pages.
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

install(FILES
            ${PROJECT_SOURCE_DIR}/docs/man/vistarelle.1
            ${PROJECT_SOURCE_DIR}/docs/man/vistarelle-sim.1
            ${PROJECT_SOURCE_DIR}/docs/man/vistarelle-list.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME vistarelle)
set(CPACK_PACKAGE_VENDOR "Vistarelle")
set(CPACK_PACKAGE_CONTACT "Vistarelle <help@vistarelle.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Picture slide-show viewer for a 240 x 320 handheld screen")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays slide shows of pictures listed in Vistarelle.INI on an emulated handheld screen\n"
    "shown in a desktop window, with a simulator for scripts and a tool that checks and\n"
    "writes slide lists.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The codecs the decoder opens when their first picture is met are not seen by dpkg-shlibdeps:
# the package depends on the Debian packages that hold them, by name.
set(opened_codec_packages)
foreach(codec heif jxl tiff)
    get_directory_property(soname DIRECTORY ${PROJECT_SOURCE_DIR}/platform/imgdec
                           DEFINITION imgdec_${codec}_soname)
    get_filename_component(library_dir "${imgdec_${codec}_path}" DIRECTORY)
    execute_process(COMMAND dpkg-query -S "${library_dir}/${soname}"
                    OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
        list(APPEND opened_codec_packages ${CMAKE_MATCH_1})
    endif()
endforeach()
list(JOIN opened_codec_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
