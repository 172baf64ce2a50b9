# The web build (emscripten): the same libraries of ours over SDL2, libpng,
# vorbisfile and FreeType built for the browser by scripts/build-web-deps, never emcc's
# downloading ports. Configure with `cmake --preset web` (or ./run --web).
set(HJ_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Libraries built for the web by scripts/build-web-deps")
set(HJ_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "Native build tree: its resource store goes into the page; its binary draws the reference screens of the browser test")
if(NOT EXISTS "${HJ_WEB_DEPS}/.complete")
  message(FATAL_ERROR "No web libraries in ${HJ_WEB_DEPS}: run scripts/build-web-deps ${HJ_WEB_DEPS}/.. first")
endif()
set(HJ_WEB_STORE "${HJ_NATIVE_BUILD}/resources")
if(NOT EXISTS "${HJ_WEB_STORE}/manifest.tsv")
  message(FATAL_ERROR "No resource store in ${HJ_WEB_STORE}: build the native tree first (./run --web does both)")
endif()

# The page is downloaded before it runs: optimise for size, and let the
# linker see the whole program (LTO) to drop what no scene reaches. Frames
# stay as fast as at -O2 (the drawing is SDL's, built -O2).
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG -flto")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG -flto")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Os -flto")

# emscripten 3.1.6 carries libc++ 13, whose coroutines are still the TS's.
include_directories(BEFORE "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# Debian's emcc runs its JavaScript optimiser on Debian's Node modules.
set(HJ_NODE_PATH "/usr/share/nodejs" CACHE PATH "Node modules emcc's tools need (acorn)")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${HJ_NODE_PATH}")
find_program(HJ_NODE NAMES node nodejs REQUIRED)

function(hj_web_archive name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${HJ_WEB_DEPS}/lib/${file}")
endfunction()
hj_web_archive(hj_web_z libz.a)
hj_web_archive(hj_web_png libpng16.a)
hj_web_archive(hj_web_freetype libfreetype.a)
hj_web_archive(hj_web_ogg libogg.a)
hj_web_archive(hj_web_vorbis libvorbis.a)
hj_web_archive(hj_web_vorbisfile libvorbisfile.a)
hj_web_archive(hj_web_sdl2 libSDL2.a)
hj_web_archive(hj_web_sdl2_ttf libSDL2_ttf.a)

# The same target names the native build gets from pkg-config. The archives
# are named by path, so that no library of emcc's own (its ports, in its
# cache) is linked in their place.
add_library(PkgConfig::PNG INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::PNG INTERFACE "${HJ_WEB_DEPS}/include")
target_link_libraries(PkgConfig::PNG INTERFACE hj_web_png hj_web_z)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SDL2 INTERFACE "${HJ_WEB_DEPS}/include/SDL2" "${HJ_WEB_DEPS}/include")
target_link_libraries(PkgConfig::SDL2 INTERFACE hj_web_sdl2_ttf hj_web_freetype
                      hj_web_sdl2 hj_web_vorbisfile hj_web_vorbis hj_web_ogg)

# nlohmann/json is headers only: Debian's, seen through a folder of its own
# so that no other host header reaches the browser build.
find_path(HJ_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_hj_json "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_hj_json}")
if(NOT EXISTS "${_hj_json}/nlohmann")
  file(CREATE_LINK "${HJ_NLOHMANN_INCLUDE}/nlohmann" "${_hj_json}/nlohmann" SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${_hj_json}")
