# The project's warnings, for every target of the build and of the helper builds made with
# ExternalProject (the host's icon tool, the GDI reference): include it after project().
add_compile_options(-Wall -Wextra -Wpedantic)
if(TETRA_WERROR)
  add_compile_options(-Werror)
endif()
