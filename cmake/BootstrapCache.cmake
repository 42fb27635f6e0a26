# Where tools/bootstrap keeps what it builds for the Windows build, outside the
# checkout: VANTRELL_BOOTSTRAP_CACHE, as the bootstrap computes it.
if(DEFINED ENV{VANTRELL_CACHE})
  set(VANTRELL_BOOTSTRAP_CACHE "$ENV{VANTRELL_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(VANTRELL_BOOTSTRAP_CACHE "$ENV{XDG_CACHE_HOME}/vantrell")
else()
  set(VANTRELL_BOOTSTRAP_CACHE "$ENV{HOME}/.cache/vantrell")
endif()
