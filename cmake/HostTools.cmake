# The Linux tools that the web build's tests run on the build machine: tetra-replay, the
# pictures' reference; png-pixels, the tests' PNG reader; form-facts, the main form's facts.
# TETRA_HOST_REPLAY, TETRA_HOST_PNG_PIXELS and TETRA_HOST_FORM_FACTS where a Linux build has all
# three, else all three built for this machine from these sources in the build's host-tools
# folder (said when configuring). Sets TETRA_HOST_REPLAY_PROGRAM, TETRA_HOST_PNG_PIXELS_PROGRAM
# and TETRA_HOST_FORM_FACTS_PROGRAM.
set(TETRA_HOST_REPLAY "" CACHE FILEPATH "The Linux build's tetra-replay, the pictures' reference")
set(TETRA_HOST_PNG_PIXELS "" CACHE FILEPATH "The Linux build's png-pixels")
set(TETRA_HOST_FORM_FACTS "" CACHE FILEPATH "The Linux build's form-facts")
set(host_tools TETRA_HOST_REPLAY TETRA_HOST_PNG_PIXELS TETRA_HOST_FORM_FACTS)
set(missing "")
foreach(tool IN LISTS host_tools)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    list(APPEND missing "${tool} '${${tool}}'")
  endif()
endforeach()
if(NOT missing)
  foreach(tool IN LISTS host_tools)
    set(${tool}_PROGRAM "${${tool}}")
  endforeach()
else()
  set(host "${CMAKE_BINARY_DIR}/host-tools")
  set(TETRA_HOST_REPLAY_PROGRAM "${host}/replay/tetra-replay")
  set(TETRA_HOST_PNG_PIXELS_PROGRAM "${host}/tests/support/png-pixels")
  set(TETRA_HOST_FORM_FACTS_PROGRAM "${host}/tools/form-facts")
  list(JOIN missing ", " missing)
  message(STATUS "No program at ${missing}: building tetra-replay, png-pixels and form-facts "
                 "for this machine in ${host}")
  include(ExternalProject)
  # The three programs and their libraries alone: no window, no test or benchmark is built.
  ExternalProject_Add(host-tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${host}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTETRA_WERROR=${TETRA_WERROR} -DTETRA_WINDOW=OFF
               -DTETRA_TESTS=ON -DTETRA_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tetra-replay png-pixels form-facts
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS "${TETRA_HOST_REPLAY_PROGRAM}" "${TETRA_HOST_PNG_PIXELS_PROGRAM}"
                     "${TETRA_HOST_FORM_FACTS_PROGRAM}"
    INSTALL_COMMAND "")
endif()
