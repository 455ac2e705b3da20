# The main form's place and outer size, read from its description, for programs that must open
# a window like it without reading the description themselves (the benchmarks' yardsticks).
foreach(property Left Top Width Height)
  file(STRINGS "${PROJECT_SOURCE_DIR}/app/TFORM1.form" line REGEX "^ *${property} = [0-9]+$")
  string(REGEX REPLACE "[^0-9]" "" value "${line}")
  string(TOUPPER "${property}" name)
  set(TETRA_FORM_${name} "${value}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/app/TFORM1.form")

# Gives a target TETRA_FORM_LEFT, _TOP, _WIDTH and _HEIGHT as compile definitions.
function(tetra_use_form_size target)
  target_compile_definitions(${target} PRIVATE TETRA_FORM_LEFT=${TETRA_FORM_LEFT}
                                               TETRA_FORM_TOP=${TETRA_FORM_TOP}
                                               TETRA_FORM_WIDTH=${TETRA_FORM_WIDTH}
                                               TETRA_FORM_HEIGHT=${TETRA_FORM_HEIGHT})
  # The colours of platform/Graphics.h, which holds no code to link.
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()
