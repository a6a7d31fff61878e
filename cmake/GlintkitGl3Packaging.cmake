# Installs libglintkit-gl3 as the "gl3" component of the glintkit CMake package
# (glintkit-gl3Targets.cmake beside glintkitConfig.cmake), its header and glintkit-gl3.pc. Its
# only public dependency is glintkit itself, which the package's config file loads first;
# libepoxy is private to the shared library. A static archive (BUILD_SHARED_LIBS=OFF) hands
# libepoxy on to the programs that link it, which a dependencies file finds.
set(GLINTKIT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/glintkit")

install(TARGETS glintkit_gl3 EXPORT glintkit-gl3Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT gl3_runtime
          NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gl3_runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES "${PROJECT_SOURCE_DIR}/library-gl3/include/glintkit/gl3.h"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glintkit COMPONENT development)
install(EXPORT glintkit-gl3Targets NAMESPACE glintkit:: DESTINATION ${GLINTKIT_CMAKE_DIR}
  COMPONENT development)

# pkg-config paths, derived as for glintkit.pc: relative install dirs hang from a prefix found
# from the file's own place, except in a build for /usr, whose system directories pkg-config
# then leaves off the flags.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(GLINTKIT_GL3_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH pc_up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
  set(GLINTKIT_GL3_PC_PREFIX "\${pcfiledir}/${pc_up}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(GLINTKIT_GL3_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(GLINTKIT_GL3_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# libepoxy stays private to the shared library; a static archive needs it on every link line,
# also where pkg-config is not run with --static.
if(GLINTKIT_LIBRARY_TYPE STREQUAL "STATIC")
  set(GLINTKIT_GL3_PC_REQUIRES "glintkit epoxy")
  set(GLINTKIT_GL3_PC_REQUIRES_PRIVATE "")
else()
  set(GLINTKIT_GL3_PC_REQUIRES "glintkit")
  set(GLINTKIT_GL3_PC_REQUIRES_PRIVATE "epoxy")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/glintkit-gl3.pc.in"
  "${PROJECT_BINARY_DIR}/glintkit-gl3.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/glintkit-gl3.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

if(GLINTKIT_LIBRARY_TYPE STREQUAL "STATIC")
  file(WRITE "${PROJECT_BINARY_DIR}/glintkit-gl3Dependencies.cmake"
    "find_dependency(PkgConfig)\npkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)\n")
  install(FILES "${PROJECT_BINARY_DIR}/glintkit-gl3Dependencies.cmake"
    DESTINATION ${GLINTKIT_CMAKE_DIR} COMPONENT development)
endif()
