# Shared compile options and small helpers for declaring the tree's targets.
add_library(bf_options INTERFACE)
target_compile_options(bf_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(BF_WARNINGS_AS_ERRORS)
  target_compile_options(bf_options INTERFACE -Werror)
endif()
if(BF_SANITIZE)
  target_compile_options(bf_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(bf_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(bf_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(bf_options INTERFACE BF_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                 BF_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

# bf_module(<name> DEPS <targets...> [DESKTOP_ONLY <files...>]): a static library from every .cpp
# in the current folder. The web build leaves out the DESKTOP_ONLY files and adds those in web/.
function(bf_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;DESKTOP_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    foreach(file ${ARG_DESKTOP_ONLY})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp)
    list(APPEND sources ${web_sources})
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC bf_options ${ARG_DEPS})
endfunction()

# bf_test(<name> LIBS <targets...> [DESKTOP_ONLY <files...>]): one GoogleTest program from every
# .cpp in the current folder. Built for wasm32 it runs under node with the host's files, without
# the DESKTOP_ONLY files (those needing a TCP server, fork, a GL window or an audio device).
function(bf_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;DESKTOP_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    foreach(file ${ARG_DESKTOP_ONLY})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  endif()
  add_executable(${name} ${sources} ${ARG_SOURCES})
  if(EMSCRIPTEN)
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} bf_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "BF_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# bf_bench(<name> LIBS <targets...> SOURCES <files...>)
function(bf_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
