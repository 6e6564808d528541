# GTK+ 2 for the Windows window, from the prefix scripts/windows-gtk-stack.sh
# builds: its own pkg-config files, never the build machine's GTK.
if(NOT EXISTS "${KV_GTK_PREFIX}/lib/pkgconfig/gtk+-2.0.pc")
  message(FATAL_ERROR "KV_GTK_PREFIX must name the GTK+ 2 stack for Windows, not '${KV_GTK_PREFIX}'")
endif()
# The compiler's own root (zlib comes from there), before the stack joins it.
set(KV_MINGW_SYSROOT "${CMAKE_FIND_ROOT_PATH}")
set(ENV{PKG_CONFIG_LIBDIR} "${KV_GTK_PREFIX}/lib/pkgconfig:${KV_MINGW_SYSROOT}/lib/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
# The stack's import libraries are found where pkg-config says, inside the prefix.
list(APPEND CMAKE_FIND_ROOT_PATH "${KV_GTK_PREFIX}")
pkg_check_modules(GTK2 REQUIRED IMPORTED_TARGET gtk+-2.0)
