# The Windows executables' resources: a version resource for each (its copyright line and
# holder from LICENSE), beside the resource script of the program's own (icon, manifest).

# tetra_version_resource(TARGET "DESCRIPTION"): adds the version resource to TARGET.
function(tetra_version_resource target description)
  file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" TETRA_RC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9]+ " "" TETRA_RC_COMPANY "${TETRA_RC_COPYRIGHT}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
  set(TETRA_RC_NAME "${target}")
  set(TETRA_RC_FILE "${target}.exe")
  set(TETRA_RC_DESCRIPTION "${description}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/Version.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()
