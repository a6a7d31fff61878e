# Install helpers shared by glintkit's libraries.
include_guard(GLOBAL)

# Sets GLINTKIT_PC_PREFIX, GLINTKIT_PC_LIBDIR and GLINTKIT_PC_INCLUDEDIR for a .pc template:
# absolute install dirs are used as they are, relative ones hang from prefix. With a relative
# library directory the prefix is found from the file's own place, so the file stays right when
# the install prefix is chosen at install time (cmake --install --prefix) or the installed tree
# is moved. Configured for /usr, as distribution packages are, the prefix is written out:
# pkg-config then knows the directories for system ones and leaves them off the flags.
macro(glintkit_pc_directories)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(GLINTKIT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH _glintkit_pc_up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
    string(REGEX REPLACE "/$" "" _glintkit_pc_up "${_glintkit_pc_up}")
    set(GLINTKIT_PC_PREFIX "\${pcfiledir}/${_glintkit_pc_up}")
  endif()
  foreach(_glintkit_dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${_glintkit_dir}}")
      set(GLINTKIT_PC_${_glintkit_dir} "${CMAKE_INSTALL_${_glintkit_dir}}")
    else()
      set(GLINTKIT_PC_${_glintkit_dir} "\${prefix}/${CMAKE_INSTALL_${_glintkit_dir}}")
    endif()
  endforeach()
endmacro()

# glintkit_install_library(<target> <export> <runtime component> <pc name>)
# The install rules every glintkit library shares: the library itself (the shared library to
# <runtime component>, its unversioned link and a static archive to development), its targets
# file <export>.cmake in the CMake package's folder, and <pc name>.pc from
# cmake/<pc name>.pc.in. The header is the caller's.
function(glintkit_install_library target export runtime_component pc_name)
  install(TARGETS ${target} EXPORT ${export}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${runtime_component}
            NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${runtime_component}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${export} NAMESPACE glintkit::
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/cmake/glintkit" COMPONENT development)

  glintkit_pc_directories()
  configure_file("${PROJECT_SOURCE_DIR}/cmake/${pc_name}.pc.in"
    "${PROJECT_BINARY_DIR}/${pc_name}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/${pc_name}.pc"
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endfunction()

# glintkit_install_further_library(<component> <target> <header>
#                                  [STATIC_DEPENDENCIES <CMake code>])
# Installs a further library as the <component> component of the glintkit CMake package
# (glintkit-<component>Targets.cmake beside glintkitConfig.cmake), its header, and
# glintkit-<component>.pc from cmake/glintkit-<component>.pc.in. Its shared library goes to
# the <component>_runtime install component, everything else to development. As a static
# archive it hands its private dependencies on to the programs that link it: the code given
# as STATIC_DEPENDENCIES goes into glintkit-<component>Dependencies.cmake, which the package's
# config file runs before the targets file.
function(glintkit_install_further_library component target header)
  cmake_parse_arguments(ARG "" "STATIC_DEPENDENCIES" "" ${ARGN})
  set(cmake_dir "${CMAKE_INSTALL_LIBDIR}/cmake/glintkit")
  glintkit_install_library(${target} glintkit-${component}Targets ${component}_runtime
    glintkit-${component})
  install(FILES "${header}" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glintkit
    COMPONENT development)

  if(GLINTKIT_LIBRARY_TYPE STREQUAL "STATIC" AND ARG_STATIC_DEPENDENCIES)
    file(WRITE "${PROJECT_BINARY_DIR}/glintkit-${component}Dependencies.cmake"
      "${ARG_STATIC_DEPENDENCIES}\n")
    install(FILES "${PROJECT_BINARY_DIR}/glintkit-${component}Dependencies.cmake"
      DESTINATION ${cmake_dir} COMPONENT development)
  endif()
endfunction()
