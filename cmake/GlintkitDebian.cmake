# Debian packages of glintkit, made with `cpack -G DEB` in a build configured for /usr
# (scripts/package.sh does both).
#
# Every install rule of glintkit names a component; each component becomes one package through
# the table below. A component that nothing installed in this build (a library or tool that was
# not built) makes no package, and nothing depends on it. Runtime dependencies on other
# distribution packages come from dpkg-shlibdeps; the dependencies between glintkit's own
# packages come from the table, with the exact version of this build.
#
# Each package carries its copyright file and changelog in /usr/share/doc/<package>/, as Debian
# asks of every package; they are installed with the package's component, from cmake/debian/.

# Package details.
set(GLINTKIT_DEB_MAINTAINER "glintkit developers <glintkit@example.org>"
    CACHE STRING "Maintainer field of glintkit's Debian packages")
set(GLINTKIT_DEB_RELEASE "1" CACHE STRING "Debian revision of glintkit's packages")

# The table: component, package name, section, what the component is (runtime, development or
# program), the Debian packages that building against it needs (the development package
# depends on them), summary line, then the long description. The long descriptions share an
# opening paragraph about glintkit. In the texts "\n" starts a new line and "\n.\n" a new paragraph;
# lines stay within 76 characters and the texts hold no semicolons (CMake's list separator).
string(CONCAT glintkit_deb_about
  "glintkit is a small, frame-driven 2-D particle-effect library for C++.\n"
  "An emitter is configured once with life, size, speed and colour ranges,\n"
  "a spawn point, a gravity drift and a horizontal drag. Each frame, one call\n"
  "moves, colours, fades, respawns and draws its particles with fixed-function\n"
  "OpenGL 1.1. The library also loads uncompressed TGA images into OpenGL\n"
  "textures.")

set(glintkit_deb_packages
  core_runtime libglintkit1 libs runtime ""
  "frame-driven 2-D particle effects for OpenGL - shared library"
  "This package contains the shared library libglintkit.so.1."

  # glintkit-effects.pc names the import's pugixml, zlib, libpng and libtiff among its private
  # requirements, which pkg-config reads.
  effects_runtime libglintkit-effects${GLINTKIT_EFFECTS_SOVERSION} libs runtime
  "libpugixml-dev, zlib1g-dev, libpng-dev, libtiff-dev"
  "frame-driven 2-D particle effects for OpenGL - effect files"
  "This package contains libglintkit-effects.so.${GLINTKIT_EFFECTS_SOVERSION}, which reads and writes\neffect files and plays the effects they describe."

  # glintkit-gl3.pc names epoxy among its private requirements, which pkg-config reads.
  gl3_runtime libglintkit-gl3-2 libs runtime libepoxy-dev
  "frame-driven 2-D particle effects for OpenGL - core-profile renderer"
  "This package contains libglintkit-gl3.so.2, which draws glintkit's\nparticles through an OpenGL 3.3 core-profile context."

  # The CMake package and glintkit.pc bring in OpenGL.
  development libglintkit-dev libdevel development "libgl-dev, libopengl-dev"
  "frame-driven 2-D particle effects for OpenGL - development files"
  "This package contains the headers, the unversioned library links, the\nCMake package (find_package(glintkit)) and the pkg-config files needed\nto build programs with glintkit."

  tools glintkit-tools graphics program ""
  "frame-driven 2-D particle effects for OpenGL - tools"
  "This package contains glintkit's programs for making and rendering\neffects.")

# Components that this build installs anything into.
get_cmake_property(glintkit_installed_components COMPONENTS)

# Reads the table into glintkit_deb_<component>_{package,section,kind,build_depends,summary,text}
# and the list glintkit_deb_components of the components this build installs.
set(glintkit_deb_components "")
list(LENGTH glintkit_deb_packages glintkit_deb_length)
math(EXPR glintkit_deb_last "${glintkit_deb_length} - 1")
foreach(i RANGE 0 ${glintkit_deb_last} 7)
  list(SUBLIST glintkit_deb_packages ${i} 7 row)
  list(GET row 0 component)
  list(GET row 1 glintkit_deb_${component}_package)
  list(GET row 2 glintkit_deb_${component}_section)
  list(GET row 3 glintkit_deb_${component}_kind)
  list(GET row 4 glintkit_deb_${component}_build_depends)
  list(GET row 5 glintkit_deb_${component}_summary)
  list(GET row 6 glintkit_deb_${component}_text)
  if(component IN_LIST glintkit_installed_components)
    list(APPEND glintkit_deb_components ${component})
  endif()
endforeach()

# Files installed without a component of the table would be missing from every package. That
# does not stop the build; cpack refuses to make packages without them.
set(CPACK_GLINTKIT_UNPACKAGED "")
foreach(component IN LISTS glintkit_installed_components)
  if(NOT DEFINED glintkit_deb_${component}_package)
    list(APPEND CPACK_GLINTKIT_UNPACKAGED ${component})
    message(WARNING "Install component '${component}' has no Debian package: give the install "
                    "rules one of the components in cmake/GlintkitDebian.cmake")
  endif()
endforeach()

# Copyright and changelog for each package. The changelog is compressed as Debian wants it:
# gzip at maximum compression, without a name or time stamp, so the bytes do not depend on when
# they were made.
find_program(GLINTKIT_GZIP gzip REQUIRED)
set(glintkit_deb_changelog "${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/debian")
execute_process(
  COMMAND "${GLINTKIT_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
  OUTPUT_FILE "${glintkit_deb_changelog}"
  RESULT_VARIABLE glintkit_gzip_status)
if(NOT glintkit_gzip_status EQUAL 0)
  message(FATAL_ERROR "Could not compress cmake/debian/changelog")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/cmake/debian/changelog")

foreach(component IN LISTS glintkit_deb_components)
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright" "${glintkit_deb_changelog}"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${glintkit_deb_${component}_package}"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    COMPONENT ${component})
endforeach()

# CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glintkit)
set(CPACK_PACKAGE_VENDOR "glintkit developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# Each package's description starts with its own summary line. CPack puts the project-wide
# summary in front of every description unless that summary is CPack's own default, so it is
# set to exactly that.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_CONTACT "${GLINTKIT_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_COMPONENTS_ALL ${glintkit_deb_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${GLINTKIT_DEB_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLINTKIT_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE glintkit)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps has to find glintkit's own libraries in the build tree, and then leaves them
# out (no installed package provides them yet): the table's dependencies cover them.
set(glintkit_library_dirs "")
function(glintkit_collect_library_dirs directory)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      get_target_property(output ${target} LIBRARY_OUTPUT_DIRECTORY)
      if(NOT output)
        get_target_property(output ${target} BINARY_DIR)
      endif()
      list(APPEND glintkit_library_dirs "${output}")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    glintkit_collect_library_dirs("${subdirectory}")
  endforeach()
  set(glintkit_library_dirs "${glintkit_library_dirs}" PARENT_SCOPE)
endfunction()
glintkit_collect_library_dirs("${PROJECT_SOURCE_DIR}")
list(REMOVE_DUPLICATES glintkit_library_dirs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${glintkit_library_dirs})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Packages that depend on a library package accept this version or a later one of the same
# soname.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(glintkit_deb_runtime_components "")
foreach(component IN LISTS glintkit_deb_components)
  if(glintkit_deb_${component}_kind STREQUAL "runtime")
    list(APPEND glintkit_deb_runtime_components ${component})
  endif()
endforeach()

foreach(component IN LISTS glintkit_deb_components)
  string(TOUPPER "${component}" upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME "${glintkit_deb_${component}_package}")
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION "${glintkit_deb_${component}_section}")
  set(CPACK_COMPONENT_${upper}_DESCRIPTION
      "${glintkit_deb_${component}_summary}\n${glintkit_deb_about}\n.\n${glintkit_deb_${component}_text}")
  # The development files and the programs need every library of this build, the further
  # libraries the core, each at this version. dpkg-shlibdeps cannot name these packages itself.
  if(NOT glintkit_deb_${component}_kind STREQUAL "runtime")
    set(CPACK_COMPONENT_${upper}_DEPENDS ${glintkit_deb_runtime_components})
  else()
    if(NOT component STREQUAL "core_runtime")
      set(CPACK_COMPONENT_${upper}_DEPENDS core_runtime)
    endif()
    # The effects player draws core-profile frames through libglintkit-gl3 when it is built.
    if(component STREQUAL "effects_runtime" AND TARGET glintkit_gl3)
      list(APPEND CPACK_COMPONENT_${upper}_DEPENDS gl3_runtime)
    endif()
    # Installing or removing a library updates the loader's cache through libc's trigger.
    set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/cmake/debian/triggers")
  endif()
endforeach()
set(glintkit_deb_build_depends "")
foreach(component IN LISTS glintkit_deb_components)
  if(glintkit_deb_${component}_build_depends)
    list(APPEND glintkit_deb_build_depends "${glintkit_deb_${component}_build_depends}")
  endif()
endforeach()
list(JOIN glintkit_deb_build_depends ", " CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS)

# Packages for another prefix than /usr would put files where Debian packages must not, with a
# library directory that is not the multiarch one: cpack refuses them.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/GlintkitCPackChecks.cmake")
# ... and packages whose changelog names another version.
set(CPACK_GLINTKIT_CHANGELOG "${PROJECT_SOURCE_DIR}/cmake/debian/changelog")

include(CPack)
