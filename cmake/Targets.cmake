# The commands with which a folder declares what it builds. Each takes:
#   SOURCES   the folder's .cpp files
#   DEPENDS   targets that it uses
#   PACKAGES  pkg-config names of the system libraries that it uses
#   HEADERS   pkg-config names of system libraries that it opens itself: only their headers are used at build time

find_package(PkgConfig REQUIRED)
# The tests and benchmarks are built where their libraries are: tools/test installs them, tools/run does not.
find_package(GTest QUIET)
find_package(benchmark QUIET)
if(GTest_FOUND AND benchmark_FOUND)
    set(LANTERN_TESTS ON)
    include(GoogleTest)
else()
    set(LANTERN_TESTS OFF)
    message(STATUS "Without GoogleTest and Google Benchmark, the tests and benchmarks are left out")
endif()

# Most of a small file's compile time goes into the standard headers, so they are compiled once for all targets.
function(_lantern_precompiled_headers name)
    set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${name} OBJECT ${source})
    set(headers
        <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory>
        <mutex> <optional> <set> <span> <string> <string_view> <unordered_map> <unordered_set> <variant> <vector>
        ${ARGN})
    target_precompile_headers(${name} PRIVATE ${headers})
    # GCC never writes the same precompiled header twice, so ccache hashes this description of it in its place.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch.sum
         CONTENT "${name} ${GTest_VERSION}")
endfunction()

_lantern_precompiled_headers(standard_headers)
if(LANTERN_TESTS)
    _lantern_precompiled_headers(test_headers <gtest/gtest.h> <gmock/gmock.h>)
    target_link_libraries(test_headers PRIVATE GTest::gmock_main)
endif()

# Adds a folder to a target that several folders share.
function(lantern_sources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS;PACKAGES;HEADERS")
    target_sources(${target} PRIVATE ${arg_SOURCES})
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
    foreach(package IN LISTS arg_PACKAGES arg_HEADERS)
        string(MAKE_C_IDENTIFIER ${package} name)
        if(NOT TARGET PkgConfig::${name})
            pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${package})
        endif()
        if(package IN_LIST arg_HEADERS)
            target_include_directories(${target} PUBLIC $<TARGET_PROPERTY:PkgConfig::${name},INTERFACE_INCLUDE_DIRECTORIES>)
            target_compile_options(${target} PUBLIC $<TARGET_PROPERTY:PkgConfig::${name},INTERFACE_COMPILE_OPTIONS>)
        else()
            target_link_libraries(${target} PUBLIC PkgConfig::${name})
        endif()
    endforeach()
endfunction()

function(lantern_library name)
    add_library(${name} STATIC)
    target_precompile_headers(${name} REUSE_FROM standard_headers)
    lantern_sources(${name} ${ARGN})
endfunction()

function(lantern_executable name)
    add_executable(${name})
    target_precompile_headers(${name} REUSE_FROM standard_headers)
    lantern_sources(${name} ${ARGN})
endfunction()

# Makes <name>_tests. CTest runs each of its tests in a process of its own, under the label <name>.
function(lantern_tests name)
    add_executable(${name}_tests)
    target_precompile_headers(${name}_tests REUSE_FROM test_headers)
    target_link_libraries(${name}_tests PUBLIC GTest::gmock_main)
    lantern_sources(${name}_tests ${ARGN})
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${name})
endfunction()

# Makes <name>_benchmark, in the folder where tools/bench looks for it.
function(lantern_benchmark name)
    lantern_executable(${name}_benchmark ${ARGN})
    target_link_libraries(${name}_benchmark PUBLIC benchmark_support)
    set_target_properties(${name}_benchmark PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
