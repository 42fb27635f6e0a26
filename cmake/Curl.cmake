# The static, HTTP-only libcurl that tools/bootstrap builds for the Windows build,
# cached outside the checkout. Offered as the target vantrell::curl; natively the
# system's libcurl (its development package is in the bootstrap's list) stands in.
if(NOT WIN32)
  find_package(CURL REQUIRED)
  add_library(vantrell_curl INTERFACE)
  target_link_libraries(vantrell_curl INTERFACE CURL::libcurl)
  add_library(vantrell::curl ALIAS vantrell_curl)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/BootstrapCache.cmake)
set(VANTRELL_CURL_DIR "${VANTRELL_BOOTSTRAP_CACHE}/curl-win64" CACHE PATH "Static libcurl built for win64 by tools/bootstrap")
bootstrap_static_library(NAME curl DIR "${VANTRELL_CURL_DIR}" LIBRARY libcurl.a
  DEFINES CURL_STATICLIB LINKS ws2_32 bcrypt advapi32 crypt32)
