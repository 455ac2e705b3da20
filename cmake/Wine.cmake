# Running the Windows build's programs under wine, in a prefix of the build's own, made by the
# first test that needs it (the wine_prefix fixture) so that parallel tests never race to make
# it. Programs built here run through CMAKE_CROSSCOMPILING_EMULATOR; scripts get TETRA_WINE_ENV.
find_program(TETRA_WINE NAMES wine wine64 REQUIRED)
set(TETRA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
# mscoree and mshtml off: a new prefix would otherwise offer to download Mono and Gecko.
set(TETRA_WINE_ENV "WINEPREFIX=${TETRA_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
                   "LC_ALL=C.UTF-8")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${TETRA_WINE_ENV} ${TETRA_WINE})
endif()

add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -E env ${TETRA_WINE_ENV}
                                  bash "${PROJECT_SOURCE_DIR}/tests/windows/wine_prefix.sh")
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)

# A test that runs under wine, or a script that starts wine with TETRA_WINE_ENV.
function(tetra_wine_test name)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${TETRA_WINE_ENV}")
endfunction()
