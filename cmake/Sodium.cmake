# libsodium, offered as the target vantrell::sodium: the system's (libsodium-dev)
# natively, and for the Windows build the static library that tools/bootstrap builds
# from Debian's source package, cached outside the checkout.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/BootstrapCache.cmake)
  set(VANTRELL_SODIUM_DIR "${VANTRELL_BOOTSTRAP_CACHE}/sodium-win64" CACHE PATH "Static libsodium built for win64 by tools/bootstrap")
  # randombytes asks the system for its entropy (RtlGenRandom, in advapi32).
  bootstrap_static_library(NAME sodium DIR "${VANTRELL_SODIUM_DIR}" LIBRARY libsodium.a
    DEFINES SODIUM_STATIC LINKS advapi32)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VANTRELL_SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
  add_library(vantrell_sodium INTERFACE IMPORTED GLOBAL)
  set_target_properties(vantrell_sodium PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::VANTRELL_SODIUM)
  add_library(vantrell::sodium ALIAS vantrell_sodium)
endif()
