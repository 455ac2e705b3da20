# The Linux tetra-replay that the web build's tests compare the page's pictures with:
# TETRA_HOST_REPLAY where that program is, else one built for this machine from these sources
# in the build's host-replay folder (said when configuring). Sets TETRA_HOST_REPLAY_PROGRAM.
set(TETRA_HOST_REPLAY "" CACHE FILEPATH "The Linux build's tetra-replay, the pictures' reference")
if(TETRA_HOST_REPLAY AND EXISTS "${TETRA_HOST_REPLAY}")
  set(TETRA_HOST_REPLAY_PROGRAM "${TETRA_HOST_REPLAY}")
else()
  set(host "${CMAKE_BINARY_DIR}/host-replay")
  set(TETRA_HOST_REPLAY_PROGRAM "${host}/replay/tetra-replay")
  message(STATUS "No tetra-replay at '${TETRA_HOST_REPLAY}': building one for this machine in ${host}")
  include(ExternalProject)
  ExternalProject_Add(host-replay
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${host}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTETRA_WERROR=${TETRA_WERROR} -DTETRA_WINDOW=OFF
               -DTETRA_TESTS=OFF -DTETRA_BENCH=OFF  # tetra-replay and its libraries alone
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS "${TETRA_HOST_REPLAY_PROGRAM}"
    INSTALL_COMMAND "")
endif()
