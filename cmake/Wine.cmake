# Running programs under wine, in the one prefix of the build tree, with one wine server for all
# of its tests: the wine fixture makes the prefix if need be and starts the server before the
# first test that needs it, and stops it after the last. Every program built here starts through
# CMAKE_CROSSCOMPILING_EMULATOR, which makes the prefix first (under a lock) where it is still
# missing: the test listing at ctest's start is the first to run wine. Tests get TETRA_WINE_ENV.
if(WIN32)
  find_program(TETRA_WINE NAMES wine wine64 REQUIRED)
else()
  find_program(TETRA_WINE NAMES wine wine64)
endif()
set(TETRA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
# mscoree and mshtml off: a new prefix would otherwise offer to download Mono and Gecko.
set(TETRA_WINE_ENV "WINEPREFIX=${TETRA_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
                   "LC_ALL=C.UTF-8" "TETRA_WINE=${TETRA_WINE}")
set(tetra_wine_fixture "${TETRA_TEST_SUPPORT}/fixture.py" wine)
if(WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${TETRA_WINE_ENV}
                                    "${TETRA_PYTHON}" -B ${tetra_wine_fixture} run ${TETRA_WINE})
endif()

# The suite whose fixtures these are: the Windows build's, or the unit tests' (the GDI's lines).
if(WIN32)
  set(tetra_wine_suite windows)
else()
  set(tetra_wine_suite unit)
endif()
find_program(TETRA_XVFB Xvfb)
if(TETRA_WINE AND WIN32 AND TETRA_XVFB)
  # The Windows build's desktop is on an X server of the run's own (its window tests need one),
  # started before the wine server: wine gives a desktop the display of the program that
  # started it.
  set(TETRA_X_SESSION "${CMAKE_BINARY_DIR}/x-server")
  tetra_fixture(windows.x_server x_server x11 "${TETRA_X_SESSION}")
  tetra_fixture(windows.wine_server wine wine "${TETRA_X_SESSION}")
  set_tests_properties(windows.wine_server_start windows.wine_server_stop
                       PROPERTIES FIXTURES_REQUIRED x_server)
elseif(TETRA_WINE)
  tetra_fixture(${tetra_wine_suite}.wine_server wine wine)
endif()
if(TETRA_WINE)
  set_tests_properties(${tetra_wine_suite}.wine_server_start ${tetra_wine_suite}.wine_server_stop
                       PROPERTIES ENVIRONMENT "${TETRA_WINE_ENV}")
endif()

# A test that runs under wine, or a script that starts wine with TETRA_WINE_ENV.
function(tetra_wine_test name)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${TETRA_WINE_ENV})
endfunction()
