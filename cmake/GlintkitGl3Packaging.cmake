# Installs libglintkit-gl3 as the "gl3" component of the glintkit CMake package, its header and
# glintkit-gl3.pc. Its only public dependency is glintkit itself, which the package's config file
# loads first; libepoxy is private to the shared library. A static archive needs libepoxy on
# every link line, also where pkg-config is not run with --static, and through the CMake package.
include(GlintkitInstallHelpers)
if(GLINTKIT_LIBRARY_TYPE STREQUAL "STATIC")
  set(GLINTKIT_GL3_PC_REQUIRES "glintkit epoxy")
  set(GLINTKIT_GL3_PC_REQUIRES_PRIVATE "")
else()
  set(GLINTKIT_GL3_PC_REQUIRES "glintkit")
  set(GLINTKIT_GL3_PC_REQUIRES_PRIVATE "epoxy")
endif()
glintkit_install_further_library(gl3 glintkit_gl3
  "${PROJECT_SOURCE_DIR}/library-gl3/include/glintkit/gl3.h"
  STATIC_DEPENDENCIES
    "find_dependency(PkgConfig)\npkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)")
