# The window on Windows: kvprog.exe and kvprog-sim.exe as GUI-subsystem
# programs (no console window) with the icon, version information and manifest
# as resources; then the bundle a Windows user gets (the programs with the
# DLLs, GTK's engine, themes and translations beside them), its NSIS installer
# and its portable .zip.
enable_language(RC)
set(KV_WINDOWS_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/windows)
set(KV_WINDOWS_OUT ${CMAKE_BINARY_DIR}/packaging)
set(KV_PROGRAM_TITLE "KV512/KV511 programmer")

# The icon, rendered from the SVG at build time: the sizes Windows asks for
# in the title bar, the taskbar, Explorer and the Start menu.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KV_ICO_SIZES 16 24 32 48 64 256)
set(KV_ICO_PNGS)
foreach(size ${KV_ICO_SIZES})
  list(APPEND KV_ICO_PNGS ${KV_WINDOWS_OUT}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${KV_WINDOWS_OUT}/kvprog.ico
                   COMMAND ${Python3_EXECUTABLE} ${KV_WINDOWS_PACKAGING}/make_ico.py ${RSVG_CONVERT}
                           ${CMAKE_SOURCE_DIR}/packaging/kvprog.svg ${KV_WINDOWS_OUT}/kvprog.ico ${KV_ICO_SIZES}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/kvprog.svg ${KV_WINDOWS_PACKAGING}/make_ico.py
                   COMMENT "Rendering the Windows icon")
configure_file(${KV_WINDOWS_PACKAGING}/kvprog.rc.in ${KV_WINDOWS_OUT}/kvprog.rc @ONLY)
set_source_files_properties(${KV_WINDOWS_OUT}/kvprog.rc PROPERTIES
                            OBJECT_DEPENDS "${KV_WINDOWS_OUT}/kvprog.ico;${KV_WINDOWS_PACKAGING}/kvprog.manifest")
add_custom_target(kvprog_icon DEPENDS ${KV_WINDOWS_OUT}/kvprog.ico)

add_executable(kvprog WIN32 src/gui/app/main.cpp ${KV_WINDOWS_OUT}/kvprog.rc)
target_link_libraries(kvprog PRIVATE kvgui kvupdate_server kvclock kvusbport kvhidapi)
add_executable(kvprog-sim WIN32 src/gui/app/main.cpp ${KV_WINDOWS_OUT}/kvprog.rc)
target_link_libraries(kvprog-sim PRIVATE kvgui kvupdate_server_sim kvsim kvclock)
add_dependencies(kvprog kvprog_icon)
add_dependencies(kvprog-sim kvprog_icon)

# The bundles: what is shipped (kvprog.exe, kvprog-cli.exe) and, for trying
# and testing under Wine, the same with the programs on the simulated device.
set(KV_BUNDLE_NAME kvprog-${PROJECT_VERSION})
set(KV_SHIPPED_BUNDLE ${CMAKE_BINARY_DIR}/bundle/${KV_BUNDLE_NAME})
set(KV_TRIAL_BUNDLE ${CMAKE_BINARY_DIR}/bundle-sim)
set(KV_BUNDLE_COMMAND ${Python3_EXECUTABLE} ${KV_WINDOWS_PACKAGING}/bundle.py --prefix ${KV_GTK_PREFIX}
                      --sysroot ${KV_MINGW_SYSROOT} --tools x86_64-w64-mingw32-)
add_custom_target(windows-bundle ALL
                  COMMAND ${KV_BUNDLE_COMMAND} --out ${KV_SHIPPED_BUNDLE} --licence ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
                          $<TARGET_FILE:kvprog> $<TARGET_FILE:kvprog-cli>
                  COMMAND ${KV_BUNDLE_COMMAND} --out ${KV_TRIAL_BUNDLE} --licence ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
                          $<TARGET_FILE:kvprog> $<TARGET_FILE:kvprog-cli> $<TARGET_FILE:kvprog-sim>
                          $<TARGET_FILE:kvprog-cli-sim>
                  DEPENDS kvprog kvprog-sim kvprog-cli kvprog-cli-sim ${KV_WINDOWS_PACKAGING}/bundle.py
                  COMMENT "Gathering the Windows bundles")

# The installer (NSIS, Debian's nsis) and the portable .zip of the shipped bundle.
find_program(MAKENSIS makensis REQUIRED)
find_program(ZIP_PROGRAM zip REQUIRED)
set(KV_INSTALLER ${CMAKE_BINARY_DIR}/kvprog-${PROJECT_VERSION}-setup.exe)
set(KV_PORTABLE_ZIP ${CMAKE_BINARY_DIR}/kvprog-${PROJECT_VERSION}-win64.zip)
add_custom_target(windows-installer ALL
                  COMMAND ${Python3_EXECUTABLE} ${KV_WINDOWS_PACKAGING}/file_lists.py ${KV_SHIPPED_BUNDLE}
                          ${KV_WINDOWS_OUT}/install-files.nsh ${KV_WINDOWS_OUT}/uninstall-files.nsh
                  COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
                          "-DTITLE=${KV_PROGRAM_TITLE}" -DBUNDLE=${KV_SHIPPED_BUNDLE} -DLISTS=${KV_WINDOWS_OUT}
                          -DICON=${KV_WINDOWS_OUT}/kvprog.ico -DOUTFILE=${KV_INSTALLER}
                          ${KV_WINDOWS_PACKAGING}/kvprog.nsi
                  COMMAND ${CMAKE_COMMAND} -E rm -f ${KV_PORTABLE_ZIP}
                  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/bundle ${ZIP_PROGRAM} -q -r -X ${KV_PORTABLE_ZIP}
                          ${KV_BUNDLE_NAME}
                  DEPENDS windows-bundle ${KV_WINDOWS_PACKAGING}/kvprog.nsi ${KV_WINDOWS_PACKAGING}/file_lists.py
                  COMMENT "Making the installer and the portable .zip")
