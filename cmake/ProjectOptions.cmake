# Compiler settings shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Warnings are errors for the project's own code.
function(vistarelle_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic $<$<NOT:$<BOOL:${VISTARELLE_FUZZ_BUILD}>>:-Werror>
        -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual
        -Wnull-dereference -Wimplicit-fallthrough)
endfunction()

# Sanitizers for every target of a checking build: "address,undefined" or "thread".
set(VISTARELLE_SANITIZE "" CACHE STRING "Sanitizers for every target (empty: none)")
if(VISTARELLE_SANITIZE)
    add_compile_options(-fsanitize=${VISTARELLE_SANITIZE} -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VISTARELLE_SANITIZE})
endif()
