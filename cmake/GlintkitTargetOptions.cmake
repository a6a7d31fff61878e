# Per-target warning and sanitizer settings; nothing here touches global flags.

# Warnings for glintkit's own code.
function(glintkit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(GLINTKIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer, when GLINTKIT_SANITIZE is on. Every target
# of the build that runs code (library, tests, demo) takes them, so the runtime is the same.
function(glintkit_sanitize target)
  if(GLINTKIT_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                             -fno-sanitize-recover=undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Both of the above.
function(glintkit_target_options target)
  glintkit_warnings(${target})
  glintkit_sanitize(${target})
endfunction()

# The set-up every glintkit library shares: its include/ folder as the public include directory
# (in the build tree and once installed), C++17, <building_define> while its own sources are
# compiled (it selects the export side of the header's API macro), the version and soversion,
# hidden symbols but the exported API, and position-independent code, since a static archive may
# end up inside a user's shared library as well as in a program.
function(glintkit_library_target target building_define)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_definitions(${target} PRIVATE ${building_define})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_EXTENSIONS OFF
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  glintkit_target_options(${target})
endfunction()
