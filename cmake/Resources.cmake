# Resources built into the executables: the files of app/ as headers of their bytes, and the
# Windows executables' version resource (its copyright line and holder from LICENSE), beside the
# resource script of the program's own (icon, manifest).

# tetra_embed(OUT NAME INPUT): a header of INPUT's bytes as k<NAME>Resource, its path in OUT.
function(tetra_embed out name input)
  set(header "${CMAKE_CURRENT_BINARY_DIR}/generated/app/${name}.res.h")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${header} -DNAME=${name}
            -P "${PROJECT_SOURCE_DIR}/cmake/Embed.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/Embed.cmake"
    COMMENT "Embedding ${name}")
  set(${out} "${header}" PARENT_SCOPE)
endfunction()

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
