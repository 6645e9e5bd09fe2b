# CLI11 for a cross build: the build machine's headers (libcli11-dev), seen
# through a folder that holds them alone, so no other header of the build
# machine can stand in for the target's own.
find_path(CLI11_HOST_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(CLI11_HOST_HEADERS AND NOT TARGET CLI11::CLI11)
  set(CLI11_STAGED ${CMAKE_BINARY_DIR}/cross-headers/cli11)
  file(MAKE_DIRECTORY ${CLI11_STAGED})
  file(CREATE_LINK ${CLI11_HOST_HEADERS}/CLI ${CLI11_STAGED}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${CLI11_STAGED})
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(CLI11 REQUIRED_VARS CLI11_HOST_HEADERS)
