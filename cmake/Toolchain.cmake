# How every file of the project is compiled and linked.

set(LANTERN_SANITIZERS "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
option(LANTERN_FUZZ "Record coverage and build the targets in fuzz/; needs Clang" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

include_directories(${PROJECT_SOURCE_DIR})
add_compile_options(-pthread -Wall -Wextra -Werror -Wno-missing-field-initializers)
# Source names in log lines are relative to the checkout, which is also what lets checkouts share compiled objects.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
add_link_options(-pthread)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Once it optimises, GCC 12 reports these inside std::string, std::vector and std::optional.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds)
    # The thread sanitizer cannot follow the fences in the network library's headers, and says so.
    add_compile_options(-Wno-tsan)
endif()

if(LANTERN_FUZZ)
    # Only GCC's warnings are checked on every change, so one of Clang's must not stand in the way of fuzzing.
    add_compile_options(-fsanitize=fuzzer-no-link -Wno-error)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

if(LANTERN_SANITIZERS)
    add_compile_options(-fsanitize=${LANTERN_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${LANTERN_SANITIZERS})
endif()
if(LANTERN_SANITIZERS MATCHES "address" AND NOT LANTERN_FUZZ)
    # Position-independent programs would carry a load-time relocation for each of the sanitizers' many records: a
    # quarter of every test program, and gigabytes over the tree.
    add_compile_options(-fno-pie)
    add_link_options(-no-pie)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Paths are hashed relative to the checkout, so that all checkouts on a machine share their results.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()
