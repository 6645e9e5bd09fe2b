# What `cmake --install` puts where, and the packages CPack makes of it:
#   Linux:   zelm (and zelm-dialog beside it, which zelm starts), a desktop
#            entry and the icon; `cpack -G DEB` makes a .deb for Debian.
#   Windows: zelm.exe (the desktop, and batch runs), its console twin
#            zelm.com, a read-me for Windows users, the terms of the libraries
#            linked into them (NOTICES.txt) and the licence where the project
#            has one (all statically linked: no DLL); `cpack -G ZIP`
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
  # The terms of the libraries built into zelm.exe and zelm.com, which
  # travel with the program: zlib, CLI11, the compiler's C++ runtime, the
  # MinGW-w64 runtime with winpthreads, and libpng where the PNG forms are in.
  # Each comes from the Debian package (or source package) it was built from.
  set(ZELM_NOTICES
      "zlib|/usr/share/doc/libz-mingw-w64-dev/copyright"
      "CLI11|/usr/share/doc/libcli11-dev/copyright"
      "GCC runtime (libstdc++, libgcc)|/usr/share/doc/gcc-mingw-w64-base/copyright"
      "MinGW-w64 runtime and winpthreads|/usr/share/doc/mingw-w64-common/copyright")
  if(ZELM_WITH_PNG)
    get_filename_component(ZELM_PNG_PREFIX "${PNG_LIBRARY}" DIRECTORY)
    list(APPEND ZELM_NOTICES "libpng|${ZELM_PNG_PREFIX}/../share/doc/libpng/copyright")
  endif()
  set(ZELM_NOTICES_TEXT "The programs zelm.exe and zelm.com contain code of the libraries below,\n")
  string(APPEND ZELM_NOTICES_TEXT "which is distributed under these terms.\n")
  foreach(notice IN LISTS ZELM_NOTICES)
    string(REPLACE "|" ";" notice "${notice}")
    list(GET notice 0 notice_name)
    list(GET notice 1 notice_file)
    if(NOT EXISTS "${notice_file}")
      message(FATAL_ERROR "The Windows package needs the terms of ${notice_name}, but ${notice_file} is missing")
    endif()
    file(READ "${notice_file}" notice_terms)
    string(APPEND ZELM_NOTICES_TEXT "\n\n==== ${notice_name} ====\n\n${notice_terms}")
  endforeach()
  # CR LF, so that Notepad of any Windows shows the lines.
  string(REPLACE "\r\n" "\n" ZELM_NOTICES_TEXT "${ZELM_NOTICES_TEXT}")
  string(REPLACE "\n" "\r\n" ZELM_NOTICES_TEXT "${ZELM_NOTICES_TEXT}")
  file(WRITE ${PROJECT_BINARY_DIR}/NOTICES.txt "${ZELM_NOTICES_TEXT}")
  install(FILES ${PROJECT_BINARY_DIR}/NOTICES.txt DESTINATION ${ZELM_PROGRAM_DIR})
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
