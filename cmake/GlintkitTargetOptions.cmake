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

# glintkit_install_rpath(<target> <folder>): once installed, <target> finds glintkit's libraries
# through a run path relative to itself ($ORIGIN), <folder> being the install folder it lands
# in (CMAKE_INSTALL_BINDIR or CMAKE_INSTALL_LIBDIR). The path holds wherever the prefix is
# chosen, at configure or at install time (cmake --install --prefix), and when the installed
# tree is moved. A library folder that the compiler searches by itself (/usr/lib/<multiarch>, as
# the Debian packages use) is the loader's own too, and gets no run path.
function(glintkit_install_rpath target folder)
  set(system_dirs ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES})
  if(NOT "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST system_dirs)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
               OUTPUT_VARIABLE from)
    file(RELATIVE_PATH libdir_from_folder "${from}" "${CMAKE_INSTALL_FULL_LIBDIR}")
    if(libdir_from_folder STREQUAL "")
      set(rpath "$ORIGIN")
    else()
      set(rpath "$ORIGIN/${libdir_from_folder}")
    endif()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  endif()
endfunction()

# glintkit_program(<target> [INSTALL]): the settings every glintkit executable shares (the
# tools, the demo and example, the tests and their helpers, the benchmarks): C++17 without
# compiler extensions, the warnings and sanitizers above, and the run path to the installed
# libraries. INSTALL installs the program into bin/ as part of the tools (install component
# "tools"), when GLINTKIT_INSTALL is on.
function(glintkit_program target)
  cmake_parse_arguments(ARG "INSTALL" "" "" ${ARGN})
  target_compile_features(${target} PRIVATE cxx_std_17)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  glintkit_target_options(${target})
  glintkit_install_rpath(${target} "${CMAKE_INSTALL_BINDIR}")
  if(ARG_INSTALL AND GLINTKIT_INSTALL)
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tools)
  endif()
endfunction()

# The set-up every glintkit library shares: its include/ folder as the public include directory
# (in the build tree and once installed), C++17, <building_define> while its own sources are
# compiled (it selects the export side of the header's API macro), the version and soversion,
# hidden symbols but the exported API, and position-independent code, since a static archive may
# end up inside a user's shared library as well as in a program. Installed as a shared library,
# it finds the core beside it through its own run path, whoever loads it.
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
  glintkit_install_rpath(${target} "${CMAKE_INSTALL_LIBDIR}")
endfunction()
