# What `cmake --install` puts where, and the packages CPack makes of it:
#   Linux:   zelm (and zelm-dialog beside it, which zelm starts), a desktop
#            entry and the icon; `cpack -G DEB` makes a .deb for Debian.
#   Windows: zelm.exe (the desktop, and batch runs), its console twin
#            zelm.com, a read-me for Windows users and the licence where the
#            project has one (all statically linked: no DLL); `cpack -G ZIP`
#            makes a .zip.
include(GNUInstallDirs)

# On Windows the program lies at the top of its folder (and of the .zip).
if(WIN32)
  set(ZELM_PROGRAM_DIR .)
else()
  set(ZELM_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS zelm RUNTIME DESTINATION ${ZELM_PROGRAM_DIR})
if(TARGET zelm-dialog)
  install(TARGETS zelm-dialog RUNTIME DESTINATION ${ZELM_PROGRAM_DIR})
endif()
if(TARGET zelm_console)
  install(TARGETS zelm_console RUNTIME DESTINATION ${ZELM_PROGRAM_DIR})
endif()
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION ${ZELM_PROGRAM_DIR})
  foreach(licence LICENSE LICENSE.txt COPYING)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${licence})
      install(FILES ${PROJECT_SOURCE_DIR}/${licence} DESTINATION ${ZELM_PROGRAM_DIR} RENAME LICENSE.txt)
      break()
    endif()
  endforeach()
endif()
if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zelm.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32)
    install(FILES ${PROJECT_SOURCE_DIR}/src/app/resources/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zelm.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME zelm)
set(CPACK_PACKAGE_VENDOR "ZELM")
set(CPACK_PACKAGE_CONTACT "ZELM developers <zelm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the data of one Super Famicom game's ROM image")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zelm-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The libraries the executables link (Qt, zlib, OpenSSL) become the
  # package's dependencies, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
