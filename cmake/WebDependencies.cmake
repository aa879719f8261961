# Third-party libraries for the WebAssembly build, under the same target names the desktop uses.
# Compiled libraries come from build/web/deps/prefix (scripts/web-deps builds them from Debian's
# source packages); header-only ones from the machine's -dev packages, linked one by one into a
# folder of their own so that the host's C library headers never reach the wasm compiler.
set(BF_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH "Libraries built for wasm32")
if(NOT EXISTS "${BF_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The web libraries are missing from ${BF_WEB_DEPS}: run scripts/web-deps first")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${BF_WEB_DEPS}")

# Whole-build flags of the web toolchain: C++ exceptions (the engine reports load errors with
# them), tail calls (a coroutine resuming another returns its handle), and the <coroutine> shim.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/engine/platform/web/include)

set(bf_host_headers "${PROJECT_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${bf_host_headers}")
foreach(entry glm nlohmann fmt spdlog stb cxxopts.hpp tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${entry}" "${bf_host_headers}/${entry}" SYMBOLIC)
endforeach()

function(bf_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
  target_link_options(${name} INTERFACE ${ARG_OPTIONS})
endfunction()

set(d "${BF_WEB_DEPS}")
bf_web_interface(Threads::Threads)
bf_web_interface(glm::glm INCLUDES ${bf_host_headers})
bf_web_interface(nlohmann_json::nlohmann_json INCLUDES ${bf_host_headers})
bf_web_interface(cxxopts::cxxopts INCLUDES ${bf_host_headers})
bf_web_interface(spdlog::spdlog INCLUDES ${bf_host_headers}
                 DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY SPDLOG_HEADER_ONLY)
bf_web_interface(SDL2::SDL2 INCLUDES ${d}/include/SDL2 LIBS ${d}/lib/libSDL2.a)
bf_web_interface(bullet_iface INCLUDES ${d}/include/bullet LIBS ${d}/lib/libBullet.a)
bf_web_interface(OpenAL::OpenAL OPTIONS -lopenal)
bf_web_interface(Freetype::Freetype INCLUDES ${d}/include/freetype2 LIBS ${d}/lib/libfreetype.a)
bf_web_interface(pugixml::pugixml INCLUDES ${d}/include LIBS ${d}/lib/libpugixml.a)
bf_web_interface(SQLite::SQLite3 INCLUDES ${d}/include LIBS ${d}/lib/libsqlite3.a)
bf_web_interface(SQLiteCpp INCLUDES ${d}/include LIBS ${d}/lib/libSQLiteCpp.a SQLite::SQLite3)
# Desktop-only libraries: empty on the web, where their jobs are done by the browser.
bf_web_interface(PkgConfig::EPOXY OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
bf_web_interface(CURL::libcurl OPTIONS -sFETCH=1)
bf_web_interface(Fontconfig::Fontconfig)
bf_web_interface(PkgConfig::SNDFILE)  # sounds are Ogg Vorbis on the web, read by stb_vorbis

# stb and tinygltf: Debian ships their implementations compiled for the host; here they are
# compiled once into a library of our own.
add_library(bf_web_stb STATIC ${PROJECT_SOURCE_DIR}/src/engine/platform/web/third_party/StbAndGltf.cpp
                              ${PROJECT_SOURCE_DIR}/src/engine/platform/web/third_party/StbVorbis.c)
target_include_directories(bf_web_stb SYSTEM PUBLIC ${bf_host_headers} ${bf_host_headers}/stb)
target_compile_options(bf_web_stb PRIVATE -w)
bf_web_interface(PkgConfig::STB INCLUDES ${bf_host_headers}/stb LIBS bf_web_stb)
bf_web_interface(TinyGLTF::TinyGLTF INCLUDES ${bf_host_headers} ${bf_host_headers}/stb LIBS bf_web_stb)

# GoogleTest from Debian's source copy, built for wasm32 like the tests.
if(BF_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gmock gtest_main)
    target_compile_options(${t} PRIVATE -w)
    if(NOT TARGET GTest::${t})  # googletest 1.12 names its own aliases
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
endif()

