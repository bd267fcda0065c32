# What `cmake --install` puts where, and the packages that `cpack` makes of it: a .deb and a .tar.gz.
set(CMAKE_INSTALL_DOCDIR share/doc/lantern CACHE PATH "Where the documents go")
set(LANTERN_MAINTAINER "Lantern developers <lantern@example.org>" CACHE STRING "Who the package names as its maintainer")
include(GNUInstallDirs)
# Not below share/lantern: with the prefix ~/.local, each folder there is the save folder of the game of that name.
set(LANTERN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/lantern)

install(TARGETS lantern RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY examples/demo DESTINATION ${LANTERN_DATA_DIR})
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# As docs/ beside the README, where its links lead.
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog, compressed as Debian keeps it: the same bytes on every build.
set(packaging ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/changelog.in ${packaging}/changelog @ONLY)
execute_process(COMMAND gzip -9nfk ${packaging}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${packaging}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual page names the documents where the install puts them, so it is made as the install runs, under the prefix
# that the install is given.
install(CODE "
    set(PROJECT_VERSION [[${PROJECT_VERSION}]])
    set(documents [[${CMAKE_INSTALL_DOCDIR}]])
    cmake_path(ABSOLUTE_PATH documents BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\")
    include([[${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake]])
    lantern_manual_page([[${PROJECT_SOURCE_DIR}/packaging/lantern.1.in]] [[${packaging}/lantern.1]] \"\${documents}\")
    file(INSTALL [[${packaging}/lantern.1.gz]] DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
")

# The client finds its demo from where it is itself, so that the installed tree can move.
file(RELATIVE_PATH LANTERN_INSTALLED_DEMO /${CMAKE_INSTALL_BINDIR} /${LANTERN_DATA_DIR}/demo)
set_property(SOURCE app/main.cpp DIRECTORY app APPEND PROPERTY
             COMPILE_DEFINITIONS LANTERN_INSTALLED_DEMO="${LANTERN_INSTALLED_DEMO}")

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME lantern)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "native client of an online 2D game, with a demo")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lantern is a 2D game engine that draws with OpenGL ES 2.0 and hosts a game
written in Lua 5.1: a folder of scripts and resources. It has a scene graph
with actions, text, widgets, particles, tile maps, physics, sound, models,
readers for editor files, and the connection to the game's server.
.
Run lantern FOLDER to play the game in FOLDER, or lantern alone for the demo.")
set(CPACK_PACKAGE_CONTACT "${LANTERN_MAINTAINER}")
set(CPACK_PACKAGE_FILE_NAME lantern-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# What the client links is found by dpkg-shlibdeps; what it opens by name at run time is named here: the window's EGL,
# the GLX library through which the window's library reaches GL on an X server, the software driver, the codecs, the
# network library and the system-font libraries. The Install test checks
# that these cover every library the client loads.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(LANTERN_RUNTIME_PACKAGES
    libegl1 libgl1 libgl1-mesa-dri libcurl4 libavcodec59 libavformat59 libavutil57 libswresample4 libswscale6
    libglib2.0-0 libfontconfig1 libcairo2 libpango-1.0-0 libpangoft2-1.0-0 libpangocairo-1.0-0)
list(JOIN LANTERN_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The demo's Chinese text needs a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-wqy-microhei")
# The archive says itself which packages it needs: those above, those that dpkg-shlibdeps finds for what the client
# links, found here the same way, and the fonts; and its manual names the documents where they are in its tree.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ArchiveReadme.cmake)
set(CPACK_LANTERN_README ${packaging}/README.in)
configure_file(packaging/README.tarball.in ${packaging}/README.in COPYONLY)
set(CPACK_LANTERN_PACKAGES "${LANTERN_RUNTIME_PACKAGES}")
set(CPACK_LANTERN_MANUAL ${PROJECT_SOURCE_DIR}/packaging/lantern.1.in)
set(CPACK_LANTERN_MANUAL_FOLDER ${CMAKE_INSTALL_MANDIR}/man1)
set(CPACK_LANTERN_DOCUMENTS ${CMAKE_INSTALL_DOCDIR})
include(CPack)
