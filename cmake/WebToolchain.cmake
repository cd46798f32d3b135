# The browser build's toolchain: Debian's emscripten, with the libraries that
# scripts/web-libraries built from Debian's source packages (GLIM_WEB_PREFIXES, one install
# prefix each). "make web" passes both; see cmake/Web.cmake for what is built.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(GLIM_WEB ON CACHE BOOL "Build the game's page for the browser" FORCE)
# try_compile projects read this file again and need the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLIM_WEB_PREFIXES)
# Ahead of the sysroot, whose SDL2 package is emscripten's port (fetched from the internet).
list(PREPEND CMAKE_FIND_ROOT_PATH ${GLIM_WEB_PREFIXES})

# Static libraries bring what they depend on only through the private part of their
# pkg-config files (vorbisfile needs vorbis and ogg).
set(PKG_CONFIG_ARGN --static CACHE STRING "" FORCE)
set(_glim_pc "")
foreach(prefix IN LISTS GLIM_WEB_PREFIXES)
  list(APPEND _glim_pc ${prefix}/lib/pkgconfig)
endforeach()
list(JOIN _glim_pc ":" _glim_pc)
set(ENV{PKG_CONFIG_LIBDIR} "${_glim_pc}")
set(ENV{PKG_CONFIG_PATH} "")

# The game reports failures by exceptions, so it needs emscripten's exception support;
# the libraries were built with it too.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# emcc's JS optimiser needs acorn, which Debian installs where only Debian's node looks.
set(_glim_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1)
set(CMAKE_C_COMPILER_LAUNCHER ${_glim_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${_glim_env})
set(CMAKE_C_LINKER_LAUNCHER ${_glim_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${_glim_env})
