# How tests are declared: the unit tests (GoogleTest programs on the offscreen backend, named
# unit.*) and the end-to-end tests (the cases of a suite that the harness of tests/support runs,
# named SUITE.CASE), and the servers that CTest fixtures keep for a whole CTest run.

# Debian's Python, which has python3-websocket for the browser's tests; run with -B, so that it
# writes no compiled modules into the source tree.
set(TETRA_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the end-to-end tests")
set(TETRA_TEST_SUPPORT "${PROJECT_SOURCE_DIR}/tests/support")

# tetra_test(NAME SOURCE... [OWN_MAIN] [PROPERTIES NAME VALUE...]): the GoogleTest program NAME,
# one CTest test a GoogleTest test (unit.SUITE.TEST) and one of the whole program
# (unit.NAME.whole_shuffled). OWN_MAIN: the file has its main; PROPERTIES: CTest properties of
# each of its tests. Under wine and node the tests are listed when ctest starts, not at build
# time, so the build never starts wine or node.
function(tetra_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "" "PROPERTIES")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE tetra_app tetra_backend_offscreen GTest::gtest)
  if(NOT arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  set(discovery DISCOVERY_TIMEOUT 60 TEST_PREFIX unit.)
  if(EMSCRIPTEN OR WIN32)
    list(APPEND discovery DISCOVERY_MODE PRE_TEST)
  endif()
  if(EMSCRIPTEN)
    # Under node, its files in memory (where GoogleTest captures stderr by dup2).
    target_link_options(${name} PRIVATE -sENVIRONMENT=node)
  endif()
  if(WIN32)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${arg_PROPERTIES} FIXTURES_REQUIRED wine
                                                         ENVIRONMENT "${TETRA_WINE_ENV}")
  elseif(arg_PROPERTIES)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${name} ${discovery})
  endif()
  # Besides one test a process: the whole program, in random order, three times over, so that no
  # test depends on what an earlier one left behind.
  add_test(NAME unit.${name}.whole_shuffled COMMAND ${name} --gtest_shuffle --gtest_repeat=3)
  if(arg_PROPERTIES)
    set_tests_properties(unit.${name}.whole_shuffled PROPERTIES ${arg_PROPERTIES})
  endif()
  if(WIN32)
    tetra_wine_test(unit.${name}.whole_shuffled)
  endif()
endfunction()

# tetra_harness_tests(SUITE SCRIPT CASES CASE... [ARGS ARG...] [FIXTURES FIXTURE...]
#                     [LOCKS RESOURCE...] [ENVIRONMENT NAME=VALUE...] [TIMEOUT SECONDS] [WINE]):
# the test SUITE.CASE for each case, which runs "SCRIPT CASE ARG..." with TETRA_PYTHON. FIXTURES
# and LOCKS: the CTest fixtures it needs and the resources it takes turns on (a display's focus,
# say); WINE: it starts programs under wine. Exit code 77 is a skip (a case this build or
# machine cannot test).
function(tetra_harness_tests suite script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "WINE" "TIMEOUT" "CASES;ARGS;FIXTURES;LOCKS;ENVIRONMENT")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  foreach(case IN LISTS arg_CASES)
    set(name ${suite}.${case})
    add_test(NAME ${name} COMMAND "${TETRA_PYTHON}" -B "${script}" ${case} ${arg_ARGS})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${arg_TIMEOUT})
    if(arg_FIXTURES)
      set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED ${arg_FIXTURES})
    endif()
    if(arg_LOCKS)
      set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK ${arg_LOCKS})
    endif()
    if(arg_ENVIRONMENT)
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
    endif()
    if(arg_WINE)
      tetra_wine_test(${name})
    endif()
  endforeach()
endfunction()

# tetra_fixture(NAME FIXTURE SERVER [ARG...]): the tests NAME_start and NAME_stop, which start a
# server before the first test that needs FIXTURE and stop it after the last:
# "tests/support/fixture.py SERVER start|stop ARG...".
function(tetra_fixture name fixture server)
  foreach(action start stop)
    add_test(NAME ${name}_${action}
             COMMAND "${TETRA_PYTHON}" -B "${TETRA_TEST_SUPPORT}/fixture.py" ${server} ${action}
                     ${ARGN})
  endforeach()
  set_tests_properties(${name}_start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 120)
  set_tests_properties(${name}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()
