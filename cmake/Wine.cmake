# Running programs under wine, in the one prefix of the build tree, with one wine server for all
# of its tests: the wine fixture makes the prefix if need be and starts the server before the
# first test that needs it, and stops it after the last. Every program built here starts through
# CMAKE_CROSSCOMPILING_EMULATOR, which makes the prefix first (under a lock) where it is still
# missing: the test listing at ctest's start is the first to run wine. Scripts get TETRA_WINE_ENV.
if(WIN32)
  find_program(TETRA_WINE NAMES wine wine64 REQUIRED)
else()
  find_program(TETRA_WINE NAMES wine wine64)
endif()
set(TETRA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
# mscoree and mshtml off: a new prefix would otherwise offer to download Mono and Gecko.
set(TETRA_WINE_ENV "WINEPREFIX=${TETRA_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
                   "LC_ALL=C.UTF-8")
set(tetra_wine_prefix_script "${PROJECT_SOURCE_DIR}/tests/windows/wine_prefix.sh")
if(WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${TETRA_WINE_ENV}
                                    bash "${tetra_wine_prefix_script}" run ${TETRA_WINE})
endif()

find_program(TETRA_XVFB Xvfb)
if(TETRA_WINE AND WIN32 AND TETRA_XVFB)
  # The Windows build's desktop is on an X server of the run's own (its window tests need one),
  # started before the wine server: wine gives a desktop the display of the program that
  # started it.
  set(TETRA_X_SESSION "${CMAKE_BINARY_DIR}/xsession")
  add_test(NAME x_display_start
           COMMAND bash "${PROJECT_SOURCE_DIR}/tests/window/x_server.sh" start "${TETRA_X_SESSION}")
  add_test(NAME x_display_stop
           COMMAND bash "${PROJECT_SOURCE_DIR}/tests/window/x_server.sh" stop "${TETRA_X_SESSION}")
  set_tests_properties(x_display_start PROPERTIES FIXTURES_SETUP x_display TIMEOUT 30)
  set_tests_properties(x_display_stop PROPERTIES FIXTURES_CLEANUP x_display TIMEOUT 30)
  add_test(NAME wine_server_start COMMAND ${CMAKE_COMMAND} -E env ${TETRA_WINE_ENV}
                                          bash "${tetra_wine_prefix_script}" start "${TETRA_X_SESSION}")
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_REQUIRED x_display)
  set(tetra_wine_stop_needs x_display)
elseif(TETRA_WINE)
  set(tetra_wine_stop_needs "")
  add_test(NAME wine_server_start COMMAND ${CMAKE_COMMAND} -E env ${TETRA_WINE_ENV}
                                          bash "${tetra_wine_prefix_script}" start)
endif()
if(TETRA_WINE)
  add_test(NAME wine_server_stop COMMAND ${CMAKE_COMMAND} -E env ${TETRA_WINE_ENV}
                                         bash "${tetra_wine_prefix_script}" stop)
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60
                                                    FIXTURES_REQUIRED "${tetra_wine_stop_needs}")
endif()

# A test that runs under wine, or a script that starts wine with TETRA_WINE_ENV.
function(tetra_wine_test name)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${TETRA_WINE_ENV}")
endfunction()
