# Included after the CMakeLists.txt of docs/API.md (K207_CONSUME: package, subdirectory or
# fetch, the way it brings k207 in): what k207 must and must not have brought into the
# project of a tool author, whose executable is `mytool`.
if(K207_CONSUME STREQUAL "package")
    # The installed batch command, for the consumer's own tests of a JSON transformation.
    if(NOT TARGET k207::batch)
        message(FATAL_ERROR "the k207 package has no k207::batch")
    endif()
endif()

# From the sources, only the library unless more is asked for.
foreach(target k207app k207cli k207-batch k207 k207frame k207-frame k207_tests)
    if(TARGET ${target})
        message(FATAL_ERROR "k207 brought ${target} into the consumer's project")
    endif()
endforeach()

# No CMAKE_CXX_STANDARD in the guide's file: the library asks for C++20 itself.
install(TARGETS mytool)

# Must not compile: the library's internal headers are not part of what a consumer sees.
add_executable(internal_header EXCLUDE_FROM_ALL internal_header.cpp)
target_link_libraries(internal_header PRIVATE k207::exchange)
