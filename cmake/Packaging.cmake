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

# The changelog and the manual page, compressed as Debian keeps them: the same bytes on every build.
set(packaging ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/changelog.in ${packaging}/changelog @ONLY)
configure_file(packaging/lantern.1.in ${packaging}/lantern.1 @ONLY)
foreach(file changelog lantern.1)
    execute_process(COMMAND gzip -9nfk ${packaging}/${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${packaging}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging}/lantern.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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
# links, found here the same way, and the fonts.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ArchiveReadme.cmake)
set(CPACK_LANTERN_README ${packaging}/README.in)
configure_file(packaging/README.tarball.in ${packaging}/README.in COPYONLY)
set(CPACK_LANTERN_PACKAGES "${LANTERN_RUNTIME_PACKAGES}")
include(CPack)
