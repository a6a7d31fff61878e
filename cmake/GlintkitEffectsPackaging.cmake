# Installs libglintkit-effects as the "effects" component of the glintkit CMake package
# (glintkit-effectsTargets.cmake beside glintkitConfig.cmake), its header and
# glintkit-effects.pc. Its only public dependency is glintkit itself, which the package's
# config file loads first. As a static archive (BUILD_SHARED_LIBS=OFF) it also hands its
# private nlohmann_json on to the programs that link it, which a dependencies file finds.
set(GLINTKIT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/glintkit")

install(TARGETS glintkit_effects EXPORT glintkit-effectsTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT effects_runtime
          NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT effects_runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES "${PROJECT_SOURCE_DIR}/library-effects/include/glintkit/effects.h"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glintkit COMPONENT development)
install(EXPORT glintkit-effectsTargets NAMESPACE glintkit:: DESTINATION ${GLINTKIT_CMAKE_DIR}
  COMPONENT development)

# pkg-config paths, derived as for glintkit.pc: relative install dirs hang from a prefix found
# from the file's own place, except in a build for /usr, whose system directories pkg-config
# then leaves off the flags.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(GLINTKIT_EFFECTS_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH pc_up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
  set(GLINTKIT_EFFECTS_PC_PREFIX "\${pcfiledir}/${pc_up}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(GLINTKIT_EFFECTS_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(GLINTKIT_EFFECTS_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/cmake/glintkit-effects.pc.in"
  "${PROJECT_BINARY_DIR}/glintkit-effects.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/glintkit-effects.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

if(GLINTKIT_LIBRARY_TYPE STREQUAL "STATIC")
  file(WRITE "${PROJECT_BINARY_DIR}/glintkit-effectsDependencies.cmake"
    "find_dependency(nlohmann_json 3)\n")
  install(FILES "${PROJECT_BINARY_DIR}/glintkit-effectsDependencies.cmake"
    DESTINATION ${GLINTKIT_CMAKE_DIR} COMPONENT development)
endif()
