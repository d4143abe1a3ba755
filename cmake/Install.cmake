# `cmake --install` puts the framework in a prefix as a CMake package, so that a game team builds
# its game-logic module with
#   find_package(Crisp REQUIRED)
#   add_library(game MODULE ...)
#   target_link_libraries(game PRIVATE Crisp::crisp)
# The package carries no warning flags: a consumer's build never fails on our warnings.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CRISP_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/crisp)
set(CRISP_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Crisp)

target_include_directories(crisp PUBLIC $<INSTALL_INTERFACE:${CRISP_INSTALL_INCLUDEDIR}>)
install(TARGETS crisp EXPORT CrispTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CRISP_INSTALL_INCLUDEDIR})
foreach(dir IN LISTS CRISP_SOURCE_DIRS)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} DESTINATION ${CRISP_INSTALL_INCLUDEDIR}
      FILES_MATCHING PATTERN "*.h" PATTERN "*.inl")
  endif()
endforeach()
install(EXPORT CrispTargets NAMESPACE Crisp:: DESTINATION ${CRISP_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/CrispConfig.cmake.in
  ${PROJECT_BINARY_DIR}/CrispConfig.cmake INSTALL_DESTINATION ${CRISP_INSTALL_CMAKEDIR})
# A module must be built against exactly this framework (its ABI descriptor says so), hence
# ExactVersion.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/CrispConfigVersion.cmake COMPATIBILITY ExactVersion)
install(FILES ${PROJECT_BINARY_DIR}/CrispConfig.cmake ${PROJECT_BINARY_DIR}/CrispConfigVersion.cmake
  DESTINATION ${CRISP_INSTALL_CMAKEDIR})
