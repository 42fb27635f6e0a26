# The static, HTTP-only libcurl that tools/bootstrap builds for the Windows build,
# cached outside the checkout. Offered as the target vantrell::curl.
if(NOT WIN32)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/BootstrapCache.cmake)
set(VANTRELL_CURL_DIR "${VANTRELL_BOOTSTRAP_CACHE}/curl-win64" CACHE PATH "Static libcurl built for win64 by tools/bootstrap")
if(NOT EXISTS "${VANTRELL_CURL_DIR}/lib/libcurl.a")
  message(FATAL_ERROR "libcurl for win64 not found in ${VANTRELL_CURL_DIR}: run tools/bootstrap first")
endif()
add_library(vantrell_curl STATIC IMPORTED GLOBAL)
set_target_properties(vantrell_curl PROPERTIES
  IMPORTED_LOCATION "${VANTRELL_CURL_DIR}/lib/libcurl.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VANTRELL_CURL_DIR}/include"
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "ws2_32;bcrypt;advapi32;crypt32")
add_library(vantrell::curl ALIAS vantrell_curl)
