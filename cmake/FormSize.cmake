# The main form's place and outer size for programs that open a window like it without reading
# its description themselves (the benchmarks' yardsticks): tools/FormSize.h, which form-facts,
# the program's own reader, writes at build time (tools/CMakeLists.txt).

# tetra_use_form_size(TARGET): TARGET may include "tools/FormSize.h", which defines
# TETRA_FORM_LEFT, _TOP, _WIDTH and _HEIGHT, and "platform/Graphics.h" for the colours.
function(tetra_use_form_size target)
  add_dependencies(${target} tetra-form-size)
  target_include_directories(${target} PRIVATE "${CMAKE_BINARY_DIR}/generated" "${PROJECT_SOURCE_DIR}")
endfunction()
