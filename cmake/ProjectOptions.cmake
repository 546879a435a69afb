# Compiler settings shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Warnings are errors in the builds developers and CI make (Debug, RelWithDebInfo: build.sh's),
# so that none creeps in. A distribution's build (Release, or None as Debian's tools configure
# it) keeps them as warnings: a newer compiler's new warning must not stop a package from
# building. CI turns them into errors in its Release build too, with -DVISTARELLE_WERROR=ON.
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$" OR CMAKE_CONFIGURATION_TYPES)
    set(werror_default ON)
else()
    set(werror_default OFF)
endif()
option(VISTARELLE_WERROR "Treat the project's warnings as errors" ${werror_default})

# GCC 12 at -O3 (CMake's Release) warns that the standard library's own copy inside
# `"text" + std::string(...)` may overlap itself (GCC bug 105651, fixed in later releases). The
# idiom is everywhere, so the false -Wrestrict is off for exactly that compiler and build type.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(vistarelle_gcc12_o3_fix $<$<CONFIG:Release>:-Wno-restrict>)
endif()

function(vistarelle_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
        -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough ${vistarelle_gcc12_o3_fix}
        $<$<AND:$<BOOL:${VISTARELLE_WERROR}>,$<NOT:$<BOOL:${VISTARELLE_FUZZ_BUILD}>>>:-Werror>)
endfunction()

# What the build makes besides the programs and their tests. The checking builds of CI (the
# sanitized one above all) leave out what they do not run.
option(VISTARELLE_BENCHMARKS "Build the benchmark programs (bench/)" ON)
option(VISTARELLE_FUZZ_TESTS
       "Build the fuzz targets in a clang sub-build and run each briefly in the test suite" ON)

# Sanitizers for every target of a checking build: "address,undefined" or "thread".
set(VISTARELLE_SANITIZE "" CACHE STRING "Sanitizers for every target (empty: none)")
# GCC's flow warnings see the sanitizers' instrumentation and misjudge it (std::regex, for one,
# is "maybe uninitialized" under AddressSanitizer); the other builds check for that warning.
# A sanitized program run outside ./build.sh wants LSAN_OPTIONS=suppressions=cmake/lsan.supp.
if(VISTARELLE_SANITIZE)
    add_compile_options(-fsanitize=${VISTARELLE_SANITIZE} -fno-omit-frame-pointer
                        -fno-sanitize-recover=all
                        $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    add_link_options(-fsanitize=${VISTARELLE_SANITIZE})
endif()
