# Run by cpack before it packs: gives the archive a README beside bin/ that names the Debian packages that the client
# needs, those that dpkg-shlibdeps finds for what it links and those that it opens by name, and those that the .deb
# recommends; and a manual page that names the documents in the tree, which may move, rather than where cpack installed
# it.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
    return()
endif()
set(tree ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)
execute_process(COMMAND dpkg-shlibdeps -O -e ${tree}/bin/lantern WORKING_DIRECTORY ${work}
                OUTPUT_VARIABLE found ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
string(REGEX REPLACE " \\([^)]*\\)" "" found "${found}")
string(REGEX REPLACE "[ \n]" "" found "${found}")
string(REPLACE "," ";" linked "${found}")
set(packages ${linked} ${CPACK_LANTERN_PACKAGES})
list(REMOVE_DUPLICATES packages)
list(SORT packages)
string(REPLACE ", " ";" recommended "${CPACK_DEBIAN_PACKAGE_RECOMMENDS}")
list(APPEND packages ${recommended})
list(JOIN packages " " LANTERN_TARBALL_PACKAGES)
set(PROJECT_VERSION ${CPACK_PACKAGE_VERSION})
configure_file(${CPACK_LANTERN_README} ${tree}/README @ONLY)
include(${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake)
lantern_manual_page(${CPACK_LANTERN_MANUAL} ${work}/lantern.1 ${CPACK_LANTERN_DOCUMENTS})
file(COPY_FILE ${work}/lantern.1.gz ${tree}/${CPACK_LANTERN_MANUAL_FOLDER}/lantern.1.gz)
