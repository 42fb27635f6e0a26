# Where tools/bootstrap keeps what it builds for the Windows build, outside the
# checkout: VANTRELL_BOOTSTRAP_CACHE, as the bootstrap computes it, and the way its
# libraries are offered as targets.
if(DEFINED ENV{VANTRELL_CACHE})
  set(VANTRELL_BOOTSTRAP_CACHE "$ENV{VANTRELL_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(VANTRELL_BOOTSTRAP_CACHE "$ENV{XDG_CACHE_HOME}/vantrell")
else()
  set(VANTRELL_BOOTSTRAP_CACHE "$ENV{HOME}/.cache/vantrell")
endif()

# bootstrap_static_library(NAME name DIR dir LIBRARY file [DEFINES ...] [LINKS ...]):
# the static library dir/lib/file that the bootstrap built, with dir/include, as the
# imported target vantrell_<name> and its alias vantrell::<name>.
function(bootstrap_static_library)
  cmake_parse_arguments(L "" "NAME;DIR;LIBRARY" "DEFINES;LINKS" ${ARGN})
  if(NOT EXISTS "${L_DIR}/lib/${L_LIBRARY}")
    message(FATAL_ERROR "${L_NAME} for win64 not found in ${L_DIR}: run tools/bootstrap first")
  endif()
  add_library(vantrell_${L_NAME} STATIC IMPORTED GLOBAL)
  set_target_properties(vantrell_${L_NAME} PROPERTIES
    IMPORTED_LOCATION "${L_DIR}/lib/${L_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${L_DIR}/include"
    INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${L_LINKS}")
  add_library(vantrell::${L_NAME} ALIAS vantrell_${L_NAME})
endfunction()
