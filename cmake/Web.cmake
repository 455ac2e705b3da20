# WebAssembly with Debian's emscripten: its frozen library cache as it is, C++ exceptions by
# emscripten's own JavaScript support (no WebAssembly exceptions, which not every browser runs).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# emcc's optimising link steps run node scripts that need Debian's acorn, which lives there.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
# The program's window is the page (platform/web), built beside the program's module; no
# native window backend or window test is built here.
set(TETRA_WINDOW OFF)
