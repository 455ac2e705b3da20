# `cpack` in a Windows build: tetra-<version>-win64.zip holding one folder with tetra.exe,
# tetra-replay.exe, README.md and LICENSE, nothing to install.
if(TARGET tetra)
  install(TARGETS tetra RUNTIME DESTINATION .)
endif()
install(TARGETS tetra-replay RUNTIME DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tetra)
set(CPACK_PACKAGE_VENDOR "the Tetra developers")
set(TETRA_PACKAGE_NAME "tetra-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_FILE_NAME "${TETRA_PACKAGE_NAME}")
# Without their symbols the programs are a third of the size.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
include(CPack)
