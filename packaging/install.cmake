# What `cmake --install` puts in place, and the .deb CPack makes of it.
#
#   bin/kvprog, bin/kvprog-cli
#   share/applications/kvprog.desktop
#   share/icons/hicolor/{scalable,48x48,256x256}/apps/kvprog.{svg,png}
#   share/metainfo/org.kvprog.kvprog.metainfo.xml
#   share/man/man1/kvprog.1.gz, kvprog-cli.1.gz
#   share/bash-completion/completions/kvprog-cli
#   lib/udev/rules.d/70-kvprog.rules
#   share/doc/kvprog/{changelog.gz,copyright}
#
# packaging/check-install.sh checks a staged installation (or the unpacked
# .deb) for all of these; scripts/package.sh builds the .deb and runs lintian.
include(GNUInstallDirs)

set(KV_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KV_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(KV_MAINTAINER "kvprog developers <kvprog@example.org>")
# The date of this version's release: the man page, the metainfo and the
# changelog show it, and it stays the same however often the package is built.
set(KV_RELEASE_DATE 2026-12-12)
set(KV_RELEASE_DATE_RFC2822 "Sat, 12 Dec 2026 20:00:00 +0000")
set(KV_ICON_SIZES 48 256)
set(KV_APPSTREAM_ID org.kvprog.kvprog)

configure_file(${KV_PACKAGING_DIR}/kvprog.1.in ${KV_PACKAGING_OUT}/kvprog.1 @ONLY)
configure_file(${KV_PACKAGING_DIR}/kvprog-cli.1.in ${KV_PACKAGING_OUT}/kvprog-cli.1 @ONLY)
configure_file(${KV_PACKAGING_DIR}/${KV_APPSTREAM_ID}.metainfo.xml.in
               ${KV_PACKAGING_OUT}/${KV_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${KV_PACKAGING_DIR}/debian/changelog.in ${KV_PACKAGING_OUT}/changelog @ONLY)

# Debian wants manual pages and changelogs compressed, reproducibly (-n: no name or time stamp).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(KV_GZIPPED)
foreach(name kvprog.1 kvprog-cli.1 changelog)
  add_custom_command(OUTPUT ${KV_PACKAGING_OUT}/${name}.gz
                     COMMAND ${GZIP_PROGRAM} -9nc ${KV_PACKAGING_OUT}/${name} > ${KV_PACKAGING_OUT}/${name}.gz
                     DEPENDS ${KV_PACKAGING_OUT}/${name}
                     COMMENT "Compressing ${name}")
  list(APPEND KV_GZIPPED ${KV_PACKAGING_OUT}/${name}.gz)
endforeach()

# The PNG icons are rendered from the SVG at build time; without rsvg-convert
# (librsvg2-bin) only the scalable icon is installed, and check-install.sh says so.
find_program(RSVG_CONVERT rsvg-convert)
set(KV_ICONS)
if(RSVG_CONVERT)
  foreach(size ${KV_ICON_SIZES})
    set(png ${KV_PACKAGING_OUT}/icons/${size}/kvprog.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_PACKAGING_OUT}/icons/${size}
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${KV_PACKAGING_DIR}/kvprog.svg
                       DEPENDS ${KV_PACKAGING_DIR}/kvprog.svg
                       COMMENT "Rendering the ${size} px icon")
    list(APPEND KV_ICONS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert not found (package librsvg2-bin): the 48 and 256 px icons are not installed")
endif()
add_custom_target(packaging_files ALL DEPENDS ${KV_GZIPPED} ${KV_ICONS})

install(TARGETS kvprog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kvprog-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KV_PACKAGING_OUT}/kvprog-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KV_PACKAGING_DIR}/kvprog-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME kvprog-cli)
install(FILES ${KV_PACKAGING_DIR}/kvprog.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KV_PACKAGING_DIR}/kvprog.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KV_PACKAGING_OUT}/${KV_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KV_PACKAGING_OUT}/kvprog.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Under the prefix: /usr/lib/udev/rules.d from the package, /usr/local/lib/udev/rules.d
# from a plain `cmake --install`; udev reads both.
install(FILES ${KV_PACKAGING_DIR}/70-kvprog.rules DESTINATION lib/udev/rules.d)
install(FILES ${KV_PACKAGING_OUT}/changelog.gz ${KV_PACKAGING_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kvprog)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvprog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for KV512/KV511 alarm and pager devices")
# The synopsis is the summary above; CPack indents these lines and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "kvprog configures the KV512 and KV511 vehicle alarm and GSM/GPS pager
devices over USB: it identifies a device, reads, edits, checks and writes
its configuration, and saves and loads it as .cfg files.

A udev rule gives the logged-in user access to the device without root
rights.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KV_PACKAGING_DIR}/debian/postinst ${KV_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(KV_TESTS)
  # Installs into a temporary prefix and checks every file is there and valid.
  add_test(NAME install_contents COMMAND ${KV_PACKAGING_DIR}/check-install.sh --install ${CMAKE_BINARY_DIR})
endif()
