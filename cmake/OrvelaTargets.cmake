# Helpers that keep each folder's CMakeLists short: sources are globbed, and a
# folder's tests (*_test.cpp) and benchmarks (*_bench.cpp) are kept apart from
# the library code by their file names.

# orv_sources(<out-var> <dir>): the library sources of <dir>, without tests,
# benchmarks and fuzz targets.
function(orv_sources out dir)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(FILTER found EXCLUDE REGEX "_(test|bench|fuzz|main)\\.cpp$")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# orv_tests(<name> <dir> LIBS ...): one GoogleTest program per folder, every
# test registered with CTest.
function(orv_tests name dir)
    cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
    if(NOT ORV_BUILD_TESTS)
        return()
    endif()
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    if(NOT found)
        return()
    endif()
    add_executable(${name} ${found})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} orv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    orv_discover_tests(${name} "${ARG_LABELS}")
endfunction()

# Registers a GoogleTest program's tests with CTest under one label. The
# discovery script flattens list values, so each property holds one value;
# tests find the source tree through a compile definition instead.
function(orv_discover_tests target label)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${label}")
endfunction()

# orv_benchmarks(<name> <dir> LIBS ...): one Google Benchmark program per folder.
function(orv_benchmarks name dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    if(NOT ORV_BUILD_BENCHMARKS)
        return()
    endif()
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*_bench.cpp")
    if(NOT found)
        return()
    endif()
    add_executable(${name} ${found})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} orv_testsupport benchmark::benchmark benchmark::benchmark_main)
endfunction()

# libzip's shared object name (libzip.so.N), which the import opens when the
# first archive is read; pkg_check_modules(LIBZIP ...) must have run.
function(orv_libzip_soname out)
    find_library(ORV_LIBZIP_PATH NAMES zip HINTS ${LIBZIP_LIBRARY_DIRS} REQUIRED)
    file(READ_SYMLINK "${ORV_LIBZIP_PATH}" soname)
    get_filename_component(soname "${soname}" NAME)
    if(NOT soname MATCHES "^libzip\\.so\\.[0-9]+$")
        message(FATAL_ERROR "cannot tell libzip's shared object name from ${ORV_LIBZIP_PATH}")
    endif()
    set(${out} ${soname} PARENT_SCOPE)
endfunction()
