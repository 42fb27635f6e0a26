# The Windows packages, made by CPack from the win64 build into build/win64/packages/:
#   Vantrell-<version>-win64.zip        the portable folder: unpack it anywhere and run
#   Vantrell-<version>-win64-setup.exe  the installer: per user, no administrator rights
# Both hold what app/CMakeLists.txt installs. `cmake --build build/win64 --target package`
# (or tools/package) makes them.
#
# The installer comes from our own NSIS template (cmake/nsis/NSIS.template.in): it
# installs into the user's own programs folder, which the user can write (vantrell.ini
# lives beside the program), adds a Start-menu entry and an uninstaller that keeps
# the settings, keymaps and layouts unless the user asks otherwise.

set(CPACK_PACKAGE_NAME "Vantrell")
set(CPACK_PACKAGE_VENDOR "Vantrell")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keys typed into one game window, repeated into the others")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vantrell")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Vantrell")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_GENERATOR "ZIP;NSIS")
# The packages carry the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
# Each package's own file name and shape (read by CPack for each generator).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageOptions.cmake)


set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_NSIS_PACKAGE_NAME "Vantrell")
set(CPACK_NSIS_DISPLAY_NAME "Vantrell")
set(CPACK_NSIS_UNINSTALL_NAME "uninstall")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/resources/vantrell.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/resources/vantrell.ico)

include(CPack)
