# The content generators run on the build machine: for the web build they are built natively in
# a build tree of their own (build/web/host) and write build/web/host/generated.
include(ExternalProject)
set(bf_host_dir ${PROJECT_BINARY_DIR}/host)
set(BF_GENERATED_DIR ${bf_host_dir}/generated CACHE INTERNAL "")
set(bf_host_launchers)
foreach(lang C CXX)
  if(DEFINED ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
    list(APPEND bf_host_launchers -DCMAKE_${lang}_COMPILER_LAUNCHER=$ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
  endif()
endforeach()
ExternalProject_Add(bf_host_assetgen
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${bf_host_dir}
  CMAKE_ARGS -DBF_ASSETGEN_ONLY=ON -DBF_BUILD_TESTS=OFF -DBF_BUILD_BENCH=OFF
             -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
             -DBF_WARNINGS_AS_ERRORS=${BF_WARNINGS_AS_ERRORS} ${bf_host_launchers}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${bf_host_dir}/generated/sounds/index.json ${bf_host_dir}/generated/models/models.stamp
                   ${bf_host_dir}/tools/assetgen/sprites/bf_spritegen
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
