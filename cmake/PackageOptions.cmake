# Read by CPack once for each package it makes (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "ZIP")
  # Also the name of the one folder the zip unpacks into.
  set(CPACK_PACKAGE_FILE_NAME "Vantrell-${CPACK_PACKAGE_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "Vantrell-${CPACK_PACKAGE_VERSION}-win64-setup")
endif()
