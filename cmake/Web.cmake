# WebAssembly with Debian's emscripten: its frozen library cache as it is, C++ exceptions by
# emscripten's own JavaScript support (no WebAssembly exceptions, which not every browser runs).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# emcc's optimising link steps run node scripts that need Debian's acorn, which lives there.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
# The program's window is the page (platform/web), built beside the program's module; no
# native window backend or window test is built here.
set(TETRA_WINDOW OFF)

# tetra_web_page(TARGET SOURCE... [OUTPUT_DIRECTORY DIR]): a page named TARGET.html in DIR from
# the entry function in the sources, with the code and the WebAssembly embedded, so that it
# works from file:// with nothing beside it; the page around it and its loading are
# platform/web's. The code is a factory (tetraProgram) that the page calls to start the
# program, and again to start it afresh: each call a new instance, with the program's globals
# as a new process has them.
function(tetra_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_DIRECTORY" "")
  add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE tetra_app tetra_backend_web)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  if(arg_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}")
  endif()
  # MINIFY_HTML=0: Debian's emcc passes the minifier a list where it expects a file name.
  target_link_options(${target} PRIVATE
    -sSINGLE_FILE=1 -sMINIFY_HTML=0 -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=tetraProgram
    "SHELL:--pre-js \"${TETRA_WEB_INSTANTIATE}\"" "SHELL:--shell-file \"${TETRA_WEB_SHELL}\"")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TETRA_WEB_SHELL}"
                                                             "${TETRA_WEB_INSTANTIATE}")
endfunction()
