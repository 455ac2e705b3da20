# `cpack` in a web build: tetra-<version>-web.zip holding one folder with tetra.html, README.md
# and LICENSE; the page needs nothing beside it.
install(FILES "$<TARGET_FILE:tetra>" DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tetra)
set(CPACK_PACKAGE_VENDOR "the Tetra developers")
set(TETRA_PACKAGE_NAME "tetra-${PROJECT_VERSION}-web")
set(CPACK_PACKAGE_FILE_NAME "${TETRA_PACKAGE_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
include(CPack)
