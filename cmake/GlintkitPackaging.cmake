# Installs the library, its header, a CMake package and a pkg-config file.
#
# Install components, which the Debian packages are cut along: the shared library itself goes to
# core_runtime; its unversioned link, the static archive, the header, the CMake package and the
# pkg-config file to development.
include(CMakePackageConfigHelpers)
include(GlintkitInstallHelpers)

set(GLINTKIT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/glintkit")

install(TARGETS glintkit EXPORT glintkitTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT core_runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT core_runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/library/include/glintkit"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT glintkitTargets NAMESPACE glintkit:: DESTINATION ${GLINTKIT_CMAKE_DIR}
  COMPONENT development)

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/glintkitConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/glintkitConfig.cmake"
  INSTALL_DESTINATION ${GLINTKIT_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/glintkitConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/glintkitConfig.cmake"
              "${PROJECT_BINARY_DIR}/glintkitConfigVersion.cmake"
  DESTINATION ${GLINTKIT_CMAKE_DIR} COMPONENT development)

glintkit_pc_directories()
configure_file("${PROJECT_SOURCE_DIR}/cmake/glintkit.pc.in"
  "${PROJECT_BINARY_DIR}/glintkit.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/glintkit.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
