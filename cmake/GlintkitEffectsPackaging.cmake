# Installs libglintkit-effects as the "effects" component of the glintkit CMake package, its
# header and glintkit-effects.pc. Its only public dependency is glintkit itself, which the
# package's config file loads first; a static archive also hands its private nlohmann_json,
# pugixml, zlib, libpng and libtiff on, and libglintkit-gl3 (the player's core-profile draw)
# where this build has it.
include(GlintkitInstallHelpers)
set(effects_static_dependencies "find_dependency(nlohmann_json 3)
find_dependency(pugixml)
find_dependency(ZLIB)
find_dependency(PNG)
find_dependency(TIFF)")
if(TARGET glintkit_gl3)
  string(APPEND effects_static_dependencies "
include(\"\${CMAKE_CURRENT_LIST_DIR}/glintkit-gl3Dependencies.cmake\" OPTIONAL)
if(NOT TARGET glintkit::gl3)
  include(\"\${CMAKE_CURRENT_LIST_DIR}/glintkit-gl3Targets.cmake\")
endif()")
endif()
glintkit_install_further_library(effects glintkit_effects
  "${PROJECT_SOURCE_DIR}/library-effects/include/glintkit/effects.h"
  STATIC_DEPENDENCIES "${effects_static_dependencies}")
# The table of an emitter's keys, for editors built on the library, and the import of .pex and
# particle .plist files.
install(FILES "${PROJECT_SOURCE_DIR}/library-effects/include/glintkit/effect_schema.h"
  "${PROJECT_SOURCE_DIR}/library-effects/include/glintkit/effect_import.h"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glintkit COMPONENT development)
