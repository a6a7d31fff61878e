# Optional parts of the build (tests, demo, benchmarks, tools, further libraries) that need
# packages beyond a compiler, CMake and the GL development files.
#
#   glintkit_optional_part(<option> "<what it is>" <default>
#     [PACKAGE <find_package name> <Debian package>]...
#     [COMPONENT <find_package name> <component> <Debian package>]...
#     [PKGCONFIG <prefix> <pkg-config module> <Debian package>]...
#     [PROGRAM <program> <Debian package>]...
#     [SOURCE <file.cpp> "<compile and link flags>" <Debian package>]...
#     [PART <option of another part>]...)
#
# Declares the cache option <option> with the values ON, OFF and AUTO (<default> is AUTO or a
# boolean: true means AUTO, false means OFF; only the user asks for ON) and looks for each
# dependency in turn:
#   PACKAGE    find_package(<name> QUIET) must set <name>_FOUND (or its upper-case form);
#   COMPONENT  find_package(<name> QUIET COMPONENTS <component>) must set
#              <name>_<component>_FOUND;
#   PKGCONFIG  pkg_check_modules(<prefix> QUIET IMPORTED_TARGET <module>) must find the
#              module; the target PkgConfig::<prefix> is left for the part to link; without
#              pkg-config itself, the Debian package pkg-config is named missing too;
#   PROGRAM    find_program must find <program>; its path is left in GLINTKIT_PROGRAM_<program>;
#   SOURCE     the file (relative to this folder's checks/) must compile and link with the flags;
#   PART       the other part must be on (declare it first).
# Afterwards the normal variable <option> is ON or OFF: what the rest of the build tests.
#   AUTO  builds the part when everything is there; otherwise prints one status line naming the
#         missing Debian packages and skips it. When a part it needs is off, it is skipped
#         without a line of its own.
#   ON    (asked for explicitly) builds the part, or stops the configure with an error naming
#         the missing Debian packages.
#   OFF   skips the part without looking.
# The packages found are visible to the calling folder and the folders below it, so a part's
# own CMakeLists.txt can call find_package(... REQUIRED) again at no cost.
#
# Example:
#   glintkit_optional_part(GLINTKIT_BUILD_TOOLS "the command-line tools" ${GLINTKIT_IS_TOP_LEVEL}
#     PACKAGE nlohmann_json nlohmann-json3-dev
#     PROGRAM convert imagemagick)
#   if(GLINTKIT_BUILD_TOOLS)
#     add_subdirectory(tools)
#   endif()
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

set(GLINTKIT_OPTIONAL_PART_CHECKS "${CMAKE_CURRENT_LIST_DIR}/checks")

macro(glintkit_optional_part option description default)
  # A macro, so that find_package's imported targets and variables land in the caller's scope.
  if("${default}" STREQUAL "AUTO")
    set(_gop_default AUTO)
  elseif(${default})
    set(_gop_default AUTO)
  else()
    set(_gop_default OFF)
  endif()
  set(${option} "${_gop_default}" CACHE STRING "Build ${description}: ON, OFF or AUTO")
  set_property(CACHE ${option} PROPERTY STRINGS ON OFF AUTO)
  string(TOUPPER "${${option}}" _gop_mode)
  if(_gop_mode STREQUAL "AUTO")
    set(_gop_mode AUTO)
  elseif(${option})
    set(_gop_mode ON)
  else()
    set(_gop_mode OFF)
  endif()

  set(_gop_missing "")
  set(_gop_parts_off "")
  if(NOT _gop_mode STREQUAL "OFF")
    set(_gop_args ${ARGN})
    list(LENGTH _gop_args _gop_left)
    while(_gop_left GREATER 0)
      list(POP_FRONT _gop_args _gop_kind)
      if(_gop_kind STREQUAL "PACKAGE")
        list(POP_FRONT _gop_args _gop_name _gop_deb)
        find_package(${_gop_name} QUIET)
        string(TOUPPER "${_gop_name}" _gop_upper)
        if(NOT ${_gop_name}_FOUND AND NOT ${_gop_upper}_FOUND)
          list(APPEND _gop_missing ${_gop_deb})
        endif()
      elseif(_gop_kind STREQUAL "COMPONENT")
        list(POP_FRONT _gop_args _gop_name _gop_component _gop_deb)
        find_package(${_gop_name} QUIET COMPONENTS ${_gop_component})
        if(NOT ${_gop_name}_${_gop_component}_FOUND)
          list(APPEND _gop_missing ${_gop_deb})
        endif()
        # FindOpenGL records each component asked for in OPENGL_USE_<COMPONENT>; left set, it
        # would make every later find_package(OpenGL) in this scope (the library's own among
        # them) require that component too, whether or not this part is built.
        string(TOUPPER "${_gop_name}_USE_${_gop_component}" _gop_use)
        unset(${_gop_use})
      elseif(_gop_kind STREQUAL "PKGCONFIG")
        list(POP_FRONT _gop_args _gop_prefix _gop_module _gop_deb)
        find_package(PkgConfig QUIET)
        if(PkgConfig_FOUND)
          pkg_check_modules(${_gop_prefix} QUIET IMPORTED_TARGET ${_gop_module})
        else()
          # Without pkg-config the module cannot be looked for: name both packages, so that
          # installing only the module's does not leave the same line behind.
          list(APPEND _gop_missing pkg-config)
        endif()
        if(NOT ${_gop_prefix}_FOUND)
          list(APPEND _gop_missing ${_gop_deb})
        endif()
      elseif(_gop_kind STREQUAL "PROGRAM")
        list(POP_FRONT _gop_args _gop_name _gop_deb)
        find_program(GLINTKIT_PROGRAM_${_gop_name} ${_gop_name})
        if(NOT GLINTKIT_PROGRAM_${_gop_name})
          list(APPEND _gop_missing ${_gop_deb})
        endif()
      elseif(_gop_kind STREQUAL "SOURCE")
        list(POP_FRONT _gop_args _gop_file _gop_flags _gop_deb)
        file(READ "${GLINTKIT_OPTIONAL_PART_CHECKS}/${_gop_file}" _gop_source)
        separate_arguments(_gop_flag_list UNIX_COMMAND "${_gop_flags}")
        string(MAKE_C_IDENTIFIER "GLINTKIT_CHECK_${_gop_file}_${_gop_flags}" _gop_result)
        set(CMAKE_REQUIRED_FLAGS "${_gop_flags}")
        set(CMAKE_REQUIRED_LINK_OPTIONS ${_gop_flag_list})
        set(CMAKE_REQUIRED_QUIET ON)
        check_cxx_source_compiles("${_gop_source}" ${_gop_result})
        unset(CMAKE_REQUIRED_FLAGS)
        unset(CMAKE_REQUIRED_LINK_OPTIONS)
        unset(CMAKE_REQUIRED_QUIET)
        if(NOT ${_gop_result})
          list(APPEND _gop_missing ${_gop_deb})
        endif()
      elseif(_gop_kind STREQUAL "PART")
        list(POP_FRONT _gop_args _gop_name)
        if(NOT ${_gop_name})
          list(APPEND _gop_parts_off ${_gop_name})
        endif()
      else()
        message(FATAL_ERROR "glintkit_optional_part(${option}): unknown dependency kind "
                            "\"${_gop_kind}\"")
      endif()
      list(LENGTH _gop_args _gop_left)
    endwhile()
  endif()
  list(REMOVE_DUPLICATES _gop_missing)
  string(JOIN ", " _gop_missing_text ${_gop_missing})
  string(JOIN ", " _gop_parts_text ${_gop_parts_off})

  set(_gop_reasons "")
  if(_gop_missing)
    list(APPEND _gop_reasons "missing Debian package(s) ${_gop_missing_text}")
  endif()
  if(_gop_parts_off)
    list(APPEND _gop_reasons "needs ${_gop_parts_text} on")
  endif()
  string(JOIN "; " _gop_reasons_text ${_gop_reasons})

  if(_gop_mode STREQUAL "OFF")
    set(${option} OFF)
  elseif(NOT _gop_reasons)
    set(${option} ON)
  elseif(_gop_mode STREQUAL "AUTO" AND _gop_parts_off)
    # The part it builds on is off, and that part's own line (if any) has said why.
    set(${option} OFF)
  elseif(_gop_mode STREQUAL "ON")
    message(FATAL_ERROR "${option}=ON, but ${description} cannot be built: ${_gop_reasons_text}"
                        " (scripts/setup.sh installs the packages)")
  else()
    message(STATUS "glintkit: skipping ${description} (${option}): ${_gop_reasons_text}")
    set(${option} OFF)
  endif()
endmacro()
