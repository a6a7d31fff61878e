# Installs the library, its header, a CMake package and a pkg-config file.
#
# Install components, which the Debian packages are cut along: the shared library itself goes to
# core_runtime; its unversioned link, the static archive, the header, the CMake package and the
# pkg-config file to development.
include(CMakePackageConfigHelpers)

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

# pkg-config paths: absolute install dirs are used as they are, relative ones hang from prefix.
# With a relative library directory the prefix is found from the file's own place, so the file
# stays right when the install prefix is chosen at install time (cmake --install --prefix) or
# the installed tree is moved. Configured for /usr, as distribution packages are, the prefix is
# written out: pkg-config then knows the directories for system ones and leaves them off the
# flags.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(GLINTKIT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH GLINTKIT_PC_UP "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" GLINTKIT_PC_UP "${GLINTKIT_PC_UP}")
  set(GLINTKIT_PC_PREFIX "\${pcfiledir}/${GLINTKIT_PC_UP}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(GLINTKIT_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(GLINTKIT_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/cmake/glintkit.pc.in"
  "${PROJECT_BINARY_DIR}/glintkit.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/glintkit.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
