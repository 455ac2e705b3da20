# The main form's outer size and place, read from its description, for programs that must open
# a window of the same size without reading the description themselves (the benchmarks'
# yardsticks), and for the tests that check the window's.
file(STRINGS "${PROJECT_SOURCE_DIR}/app/TFORM1.form" tetra_form_width REGEX "^ *Width = [0-9]+$")
file(STRINGS "${PROJECT_SOURCE_DIR}/app/TFORM1.form" tetra_form_height REGEX "^ *Height = [0-9]+$")
string(REGEX REPLACE "[^0-9]" "" TETRA_FORM_WIDTH "${tetra_form_width}")
string(REGEX REPLACE "[^0-9]" "" TETRA_FORM_HEIGHT "${tetra_form_height}")
file(STRINGS "${PROJECT_SOURCE_DIR}/app/TFORM1.form" tetra_form_left REGEX "^ *Left = -?[0-9]+$")
file(STRINGS "${PROJECT_SOURCE_DIR}/app/TFORM1.form" tetra_form_top REGEX "^ *Top = -?[0-9]+$")
string(REGEX REPLACE "[^-0-9]" "" TETRA_FORM_LEFT "${tetra_form_left}")
string(REGEX REPLACE "[^-0-9]" "" TETRA_FORM_TOP "${tetra_form_top}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/app/TFORM1.form")

# Gives a target TETRA_FORM_WIDTH and TETRA_FORM_HEIGHT as compile definitions.
function(tetra_use_form_size target)
  target_compile_definitions(${target} PRIVATE TETRA_FORM_WIDTH=${TETRA_FORM_WIDTH}
                                               TETRA_FORM_HEIGHT=${TETRA_FORM_HEIGHT})
endfunction()
