# What `cmake --install` puts where, and the packages that `cpack` makes of it: a .deb and a .tar.gz.
set(CMAKE_INSTALL_DOCDIR share/doc/lantern CACHE PATH "Where the documents go")
include(GNUInstallDirs)
set(LANTERN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lantern)

install(TARGETS lantern RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY examples/demo DESTINATION ${LANTERN_DATA_DIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The client finds its demo from where it is itself, so that the installed tree can move.
file(RELATIVE_PATH LANTERN_INSTALLED_DEMO /${CMAKE_INSTALL_BINDIR} /${LANTERN_DATA_DIR}/demo)
set_property(SOURCE app/main.cpp DIRECTORY app APPEND PROPERTY
             COMPILE_DEFINITIONS LANTERN_INSTALLED_DEMO="${LANTERN_INSTALLED_DEMO}")

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME lantern)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "The native client of an online 2D game, and a demo to run on it")
set(CPACK_PACKAGE_CONTACT "Lantern developers <lantern@localhost>")
set(CPACK_PACKAGE_FILE_NAME lantern-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# What the client links is found by dpkg-shlibdeps; what it opens on first use is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4, libavcodec59, libavformat59, libavutil57, libswresample4, libswscale6, libglib2.0-0, libfontconfig1, libcairo2, libpango-1.0-0, libpangoft2-1.0-0, libpangocairo-1.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
