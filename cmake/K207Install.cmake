# `cmake --install` puts the exchange library, its public headers, a CMake package and the
# batch command k207-batch in place, so that another project can write
#     find_package(k207 REQUIRED)
#     target_link_libraries(mytool PRIVATE k207::exchange)
# and run $<TARGET_FILE:k207::batch> (the JSON bridge) in its own tests.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(K207_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/k207)

install(TARGETS k207exchange EXPORT k207Targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET k207-batch)
    install(TARGETS k207-batch EXPORT k207Targets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The public headers, included as <k207/...>. Keyboard.h is the one OS service a
# transformation may want directly: simulating Esc in its tests.
install(FILES include/k207/JwwGaibu.h include/k207/MyFunc.h include/k207/Text.h include/k207/CommandList.h
              include/k207/EntityKinds.h include/k207/ForEachEntity.h include/k207/EraseEntities.h
              include/k207/AppendRecord.h include/k207/RecordFields.h include/k207/Utf8.h
              include/k207/Files.h
              include/k207/Keyboard.h
              include/k207/ToolFolder.h
              ${PROJECT_BINARY_DIR}/include/k207/Version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/k207)
install(EXPORT k207Targets NAMESPACE k207:: DESTINATION ${K207_INSTALL_CMAKEDIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/k207Config.cmake.in
    ${PROJECT_BINARY_DIR}/k207Config.cmake INSTALL_DESTINATION ${K207_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/k207ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/k207Config.cmake ${PROJECT_BINARY_DIR}/k207ConfigVersion.cmake
        DESTINATION ${K207_INSTALL_CMAKEDIR})
