# Test helpers shared by every test folder.
#
# Native builds use the system's GoogleTest and Google Benchmark; the Windows build
# compiles GoogleTest from the Debian source package with the cross compiler, and
# runs every Windows-side test under Wine through tools/wine-run, with one Wine
# prefix per build tree (created once by the wine_prefix fixture).

if(WIN32)
  if(NOT TARGET gtest)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  endif()
  set(VANTRELL_GTEST_LIBS gtest gtest_main)
  set(VANTRELL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # The prefix's Wine server runs from the first Windows-side test to the last (see
  # tools/wine-prefix --hold).
  add_test(NAME wine_prefix COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix --hold ${VANTRELL_WINEPREFIX})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 LABELS win)
  add_test(NAME wine_prefix_release COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix --release ${VANTRELL_WINEPREFIX})
  set_tests_properties(wine_prefix_release PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60 LABELS win)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(VANTRELL_GTEST_LIBS GTest::gtest GTest::gtest_main)
endif()

# Every test's file begins with GoogleTest's headers: they are compiled once per build
# (a precompiled header the test programs share) instead of once for each file,
# nearly a second each.
add_library(vantrell_test_pch OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestHeaders.cpp)
target_link_libraries(vantrell_test_pch PRIVATE ${VANTRELL_GTEST_LIBS})
target_precompile_headers(vantrell_test_pch PRIVATE <gtest/gtest.h>)

# vantrell_unit_test(name SOURCES... LIBS...): a GoogleTest program registered with CTest.
function(vantrell_unit_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;WRAPPER" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${VANTRELL_GTEST_LIBS})
  target_precompile_headers(${name} REUSE_FROM vantrell_test_pch)
  if(WIN32)
    # WRAPPER: a command that runs the test (after "--"), e.g. beside servers it starts.
    add_test(NAME ${name} COMMAND ${T_WRAPPER} ${CMAKE_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT} LABELS "win;${T_LABELS}"
      ENVIRONMENT "WINEPREFIX=${VANTRELL_WINEPREFIX}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "unit;${T_LABELS}")
  endif()
endfunction()

# vantrell_program_test(name TARGET t ARGS...): runs a plain program as a test
# (benchmarks and measurements print their figures and pass unless they crash).
function(vantrell_program_test name)
  cmake_parse_arguments(T "" "TARGET;TIMEOUT" "ARGS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(WIN32)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:${T_TARGET}> ${T_ARGS})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine
      ENVIRONMENT "WINEPREFIX=${VANTRELL_WINEPREFIX}")
  else()
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${T_TARGET}> ${T_ARGS})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
