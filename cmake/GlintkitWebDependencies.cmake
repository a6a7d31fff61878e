# Dependencies of the libraries when they are compiled to WebAssembly.

# The GL entry points come from Emscripten's WebGL library, linked into the program itself.
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED)
endif()

# The JSON library the effects library uses is header-only, so the distribution's headers serve
# the web build too; but its CMake package would add the whole host include folder, whose C
# library headers must not mix with the Emscripten system root. This makes a package that
# exposes the JSON headers alone, through a folder holding nothing but a link to them.
find_path(GLINTKIT_WEB_JSON_INCLUDE nlohmann/json.hpp
  PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT GLINTKIT_WEB_JSON_INCLUDE)
  message(FATAL_ERROR "The web build needs nlohmann/json.hpp (Debian package nlohmann-json3-dev)")
endif()

set(web_deps "${PROJECT_BINARY_DIR}/web-deps")
file(MAKE_DIRECTORY "${web_deps}/include")
file(CREATE_LINK "${GLINTKIT_WEB_JSON_INCLUDE}/nlohmann" "${web_deps}/include/nlohmann" SYMBOLIC)
file(WRITE "${web_deps}/nlohmann_jsonConfig.cmake"
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES \"${web_deps}/include\")\n"
  "endif()\n")
file(WRITE "${web_deps}/nlohmann_jsonConfigVersion.cmake"
  "set(PACKAGE_VERSION 3)\n"
  "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
find_package(nlohmann_json 3 REQUIRED CONFIG PATHS "${web_deps}" NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH)
