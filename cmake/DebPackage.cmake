# `cpack` in a Linux build: tetra_<version>_amd64.deb, made from the install rules, so that it
# holds what `cmake --install` installs. Also the files Debian asks of every package, which the
# install rules install: the licence as a machine-readable copyright file, a changelog, and man
# pages compressed as gzip -9n leaves them (no name or time stamp inside).
set(TETRA_DEB_MAINTAINER "the Tetra developers <maintainers@users.noreply.c-seed-73f3fc12.example>"
    CACHE STRING "The Debian package's Maintainer, and the changelog's signature")

# tetra_gzip(OUTPUT INPUT): OUTPUT (ending in .gz) is made from INPUT when the build runs.
function(tetra_gzip output input)
  string(REGEX REPLACE "\\.gz$" "" plain "${output}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E copy "${input}" "${plain}"
    COMMAND gzip -9nf "${plain}"
    DEPENDS "${input}"
    VERBATIM)
endfunction()

# tetra_install_man_pages(PAGE...): each page (NAME.SECTION) compressed and installed in its
# section's folder.
function(tetra_install_man_pages)
  foreach(page IN LISTS ARGN)
    get_filename_component(page "${page}" ABSOLUTE)
    get_filename_component(name "${page}" NAME)
    string(REGEX MATCH "[1-9]$" section "${name}")
    set(gz "${CMAKE_BINARY_DIR}/man/${name}.gz")
    tetra_gzip("${gz}" "${page}")
    add_custom_target(man-page-${name} ALL DEPENDS "${gz}")
    install(FILES "${gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
  endforeach()
endfunction()

# The copyright file: LICENSE's holder, years and text in Debian's machine-readable format, the
# licence under Debian's short name for it.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
if(NOT licence MATCHES "^MIT License\n\nCopyright \\([cC]\\) ([0-9, -]+) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE is not the MIT licence this build knows Debian's name of")
endif()
set(copyright_years "${CMAKE_MATCH_1}")
set(copyright_holder "${CMAKE_MATCH_2}")
# The text as an indented block, an empty line written as " .".
string(REGEX REPLACE "\n" "\n " licence_block " ${CMAKE_MATCH_3}")
string(REGEX REPLACE "\n \n" "\n .\n" licence_block "${licence_block}")
set(TETRA_COPYRIGHT_FILE "${CMAKE_BINARY_DIR}/debian/copyright")
file(CONFIGURE OUTPUT "${TETRA_COPYRIGHT_FILE}" CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${copyright_years} ${copyright_holder}
License: Expat
${licence_block}
")

# The changelog: this version's one entry, dated SOURCE_DATE_EPOCH where that is set, else now.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/debian/changelog" CONTENT
"${PROJECT_NAME} (${PROJECT_VERSION}) stable; urgency=medium

  * Version ${PROJECT_VERSION} of tetra and tetra-replay.

 -- ${TETRA_DEB_MAINTAINER}  ${changelog_date}
")
set(TETRA_CHANGELOG_FILE "${CMAKE_BINARY_DIR}/debian/changelog.gz")
tetra_gzip("${TETRA_CHANGELOG_FILE}" "${CMAKE_BINARY_DIR}/debian/changelog")
add_custom_target(tetra-changelog ALL DEPENDS "${TETRA_CHANGELOG_FILE}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tetra)
set(CPACK_PACKAGE_VENDOR "${copyright_holder}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wireframe tetrahedron to turn and mirror by keyboard")
# Lines of at most 80 characters, as apt and dpkg show them.
set(CPACK_PACKAGE_DESCRIPTION
    "A small interactive program for exercising 3-D transformations: its window
shows one wireframe tetrahedron in an oblique parallel projection. Enter draws
it, F1 turns it about the x axis, F2 mirrors it in the x-z plane, Esc ends.

tetra-replay replays the same keys without a window, printing the vertices
after each key, and writes the window's picture as PNG or SVG.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TETRA_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages, as dpkg-shlibdeps finds them from what the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
# Folders as Debian's own packages have them, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
