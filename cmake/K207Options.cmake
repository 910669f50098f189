# Compiler settings shared by every target of the project.

# k207_configure_target(TARGET [STRICT]): STRICT, for the library, adds the warnings on
# implicit conversions, shadowing and extensions, so that it stays plain, portable C++.
function(k207_configure_target target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "STRICT" "" "")
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra)
        if(ARG_STRICT)
            target_compile_options(${target} PRIVATE -Wpedantic -Wconversion -Wsign-conversion
                                                     -Wshadow)
        endif()
        if(K207_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
    if(WIN32)
        # Wide Win32 APIs only; keep <windows.h> lean. The headers declare only what Windows 7
        # has: a newer function must be looked up at run time (the import check in
        # tests/release also reads the exe's import table).
        target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                   WINVER=0x0601 _WIN32_WINNT=0x0601)
    endif()
endfunction()

if(K207_PORTABLE)
    # Every fast path that a feature test selects (common/FastPaths.h) is left out.
    add_compile_definitions(K207_PORTABLE)
endif()

if(K207_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(MINGW)
    # One self-contained .exe: no libstdc++/libgcc/winpthread DLLs beside it. No link time in
    # the PE header, so that two builds of one commit give the same bytes.
    add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
endif()
