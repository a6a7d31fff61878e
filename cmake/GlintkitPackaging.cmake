# Installs the library, its header, a CMake package and a pkg-config file.
#
# Install components, which the Debian packages are cut along: the shared library itself goes to
# core_runtime; its unversioned link, the static archive, the header, the CMake package and the
# pkg-config file to development.
include(CMakePackageConfigHelpers)
include(GlintkitInstallHelpers)

set(GLINTKIT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/glintkit")

glintkit_install_library(glintkit glintkitTargets core_runtime glintkit)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/library/include/glintkit"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/glintkitConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/glintkitConfig.cmake"
  INSTALL_DESTINATION ${GLINTKIT_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/glintkitConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/glintkitConfig.cmake"
              "${PROJECT_BINARY_DIR}/glintkitConfigVersion.cmake"
  DESTINATION ${GLINTKIT_CMAKE_DIR} COMPONENT development)
