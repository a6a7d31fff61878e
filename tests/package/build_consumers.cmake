# Installs a built glintkit into a staging prefix, checks that every installed program and
# library finds what it needs from there and that the programs run, and builds and runs a small
# program against each installed library twice: through the CMake package and through
# pkg-config. The consumers of the effects library and of the core-profile renderer use only
# that library, so they run only when it finds the core by itself.
#
# Run with cmake -P and these definitions: BUILD_DIR (the built project), CONFIG (may be
# empty), WORK_DIR (emptied, then holds the stage and the consumers), CONSUMER_DIR, CXX,
# GENERATOR, MAKE_PROGRAM, PKG_CONFIG, CONSUMER_OPTIONS (space separated, may be empty).
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "Failed (${status}): ${command}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# Runs a consumer program and checks that it did its work: every consumer ends with "consumer
# done", and those that build a pool also print the core's line about it.
function(run_consumer program)
  run("${program}")
  set(lines "consumer done")
  if(NOT program MATCHES "gl3[^/]*$")
    list(APPEND lines "Memory allocation finished.")
  endif()
  foreach(line IN LISTS lines)
    string(FIND "${run_output}" "${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${program} did not print \"${line}\":\n${run_output}")
    endif()
  endforeach()
  message(STATUS "${program}: ok")
endfunction()

separate_arguments(options UNIX_COMMAND "${CONSUMER_OPTIONS}")
set(stage "${WORK_DIR}/stage")
file(REMOVE_RECURSE "${WORK_DIR}")

set(config_args "")
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${stage}" ${config_args})

# Every installed program and shared library finds the libraries it needs from where it lies,
# with nothing but the loader's own search: glintkit's through their run paths ($ORIGIN).
unset(ENV{LD_LIBRARY_PATH})
file(GLOB installed_programs "${stage}/bin/*")
file(GLOB_RECURSE installed_libraries "${stage}/*.so.*")
foreach(file IN LISTS installed_programs installed_libraries)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  run(ldd "${file}")
  if(run_output MATCHES "([^\n]*not found)")
    message(FATAL_ERROR "${file} does not find a library it needs: ${CMAKE_MATCH_1}")
  endif()
endforeach()
foreach(program IN LISTS installed_programs)
  run("${program}" --help)
  message(STATUS "${program} --help: ok")
endforeach()

# The further libraries that were installed and that have a consumer of their own.
set(components "")
file(GLOB component_sources RELATIVE "${CONSUMER_DIR}" "${CONSUMER_DIR}/*_consumer.cpp")
foreach(source IN LISTS component_sources)
  string(REGEX REPLACE "_consumer\\.cpp$" "" component "${source}")
  file(GLOB_RECURSE component_pc "${stage}/*/glintkit-${component}.pc")
  if(component_pc)
    list(APPEND components "${component}")
  endif()
endforeach()
message(STATUS "Components installed: ${components}")
# Handed on comma-separated: a semicolon would split the argument.
string(JOIN "," component_args ${components})

# Through the CMake package, found by prefix as a user would find it.
set(cmake_consumer "${WORK_DIR}/cmake-consumer")
set(generator_args -G "${GENERATOR}")
if(MAKE_PROGRAM)
  list(APPEND generator_args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
run("${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${cmake_consumer}" ${generator_args}
    "-DCMAKE_CXX_COMPILER=${CXX}"
    "-DCMAKE_PREFIX_PATH=${stage}"
    "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF"
    "-DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF"
    "-DGLINTKIT_EXPECTED_PREFIX=${stage}"
    "-DCONSUMER_OPTIONS=${CONSUMER_OPTIONS}"
    "-DCONSUMER_COMPONENTS=${component_args}")
run("${CMAKE_COMMAND}" --build "${cmake_consumer}")
run_consumer("${cmake_consumer}/consumer")
foreach(component IN LISTS components)
  run_consumer("${cmake_consumer}/${component}_consumer")
endforeach()

# Through pkg-config, with nothing but its output and the library directory it names.
file(GLOB_RECURSE pc_files "${stage}/*/glintkit.pc")
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "Expected one glintkit.pc under ${stage}, found: ${pc_files}")
endif()
get_filename_component(pc_dir "${pc_files}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
run("${PKG_CONFIG}" --cflags --libs glintkit)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("${PKG_CONFIG}" --variable=libdir glintkit)
string(STRIP "${run_output}" libdir)
set(pc_consumer "${WORK_DIR}/pkg-config-consumer")
run("${CXX}" -std=c++17 -Wall -Wextra -Wpedantic -Werror ${options}
    "${CONSUMER_DIR}/consumer.cpp" ${flags} "-Wl,-rpath,${libdir}" -o "${pc_consumer}")
run_consumer("${pc_consumer}")

# Static archives hand their private dependencies on: pkg-config names them with --static.
set(pc_static "")
if(EXISTS "${libdir}/libglintkit.a" AND NOT EXISTS "${libdir}/libglintkit.so")
  set(pc_static --static)
endif()
foreach(component IN LISTS components)
  run("${PKG_CONFIG}" ${pc_static} --cflags --libs "glintkit-${component}")
  string(STRIP "${run_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(pc_consumer "${WORK_DIR}/pkg-config-${component}-consumer")
  run("${CXX}" -std=c++17 -Wall -Wextra -Wpedantic -Werror ${options} -Wl,--as-needed
      "${CONSUMER_DIR}/${component}_consumer.cpp" ${flags} "-Wl,-rpath,${libdir}"
      -o "${pc_consumer}")
  run_consumer("${pc_consumer}")
endforeach()
