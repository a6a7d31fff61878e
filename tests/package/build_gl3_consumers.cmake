# Installs a built glintkit with its core-profile renderer into a staging prefix and builds and
# runs a small program against the renderer twice: through the CMake package's gl3 component
# and through pkg-config's glintkit-gl3.
#
# Run with cmake -P and these definitions: BUILD_DIR, WORK_DIR (emptied, then holds the stage
# and the consumers), CONSUMER_DIR, CXX, GENERATOR, MAKE_PROGRAM, PKG_CONFIG, CONSUMER_OPTIONS.
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "Failed (${status}): ${command}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(run_consumer program)
  run("${program}")
  string(FIND "${run_output}" "gl3 consumer done\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${program} did not finish its work:\n${run_output}")
  endif()
  message(STATUS "${program}: ok")
endfunction()

separate_arguments(options UNIX_COMMAND "${CONSUMER_OPTIONS}")
set(stage "${WORK_DIR}/stage")
file(REMOVE_RECURSE "${WORK_DIR}")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${stage}")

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
    "-DCONSUMER_OPTIONS=${CONSUMER_OPTIONS}")
run("${CMAKE_COMMAND}" --build "${cmake_consumer}")
run_consumer("${cmake_consumer}/gl3_consumer")

file(GLOB_RECURSE pc_files "${stage}/*/glintkit-gl3.pc")
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "Expected one glintkit-gl3.pc under ${stage}, found: ${pc_files}")
endif()
get_filename_component(pc_dir "${pc_files}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
run("${PKG_CONFIG}" --cflags --libs glintkit-gl3)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("${PKG_CONFIG}" --variable=libdir glintkit-gl3)
string(STRIP "${run_output}" libdir)
set(pc_consumer "${WORK_DIR}/pkg-config-consumer")
run("${CXX}" -std=c++17 -Wall -Wextra -Wpedantic -Werror ${options}
    "${CONSUMER_DIR}/gl3_consumer.cpp" ${flags} "-Wl,-rpath,${libdir}" -o "${pc_consumer}")
run_consumer("${pc_consumer}")
