# Web build settings (emscripten 3.1.6 from Debian, clang 14, emscripten's own libc++).
#
# Included by the root CMakeLists.txt when EMSCRIPTEN is set, before any target is defined, so the
# options below reach every object file. The page itself (src/app/web) is defined in
# cmake/WebApp.cmake, which the root includes after the libraries and the renderer exist.
#
# Headers: emscripten must never see /usr/include (the host's libc and libstdc++ headers would mix
# with its own sysroot), yet glm, nlohmann/json and stb are header-only and come from Debian. A
# staging folder in the build tree holds symlinks to just those three, and the INTERFACE target
# brickguard_web_headers puts it on the include path.

set(BRICKGUARD_WEB_STAGE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${BRICKGUARD_WEB_STAGE})
foreach(dir glm nlohmann stb)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run ./scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${BRICKGUARD_WEB_STAGE}/${dir} SYMBOLIC)
endforeach()

add_library(brickguard_web_headers INTERFACE)
# <stb/stb_image.h> is the spelling that works on both builds; stb/ itself is also on the path so a
# plain <stb_image.h> resolves the same way pkg-config's -I/usr/include/stb does on the desktop.
target_include_directories(brickguard_web_headers SYSTEM INTERFACE
  ${BRICKGUARD_WEB_STAGE} ${BRICKGUARD_WEB_STAGE}/stb)

# C++ exceptions: the engine throws for load errors and to end a system pass. Native wasm exception
# handling keeps try/catch out of the JS glue: with JS-based exceptions (-fexceptions) every call
# that may throw goes through an invoke_* trampoline in JS, which costs size and speed on every such
# call, thrown or not. Browsers have shipped wasm exceptions since 2021-2022 (Chrome 95, Firefox 100,
# Safari 15.2). Set to "js" to fall back for an older browser.
set(BRICKGUARD_WEB_EXCEPTIONS "wasm" CACHE STRING "C++ exception handling on the web: wasm or js")
set_property(CACHE BRICKGUARD_WEB_EXCEPTIONS PROPERTY STRINGS wasm js)
if(BRICKGUARD_WEB_EXCEPTIONS STREQUAL "wasm")
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
elseif(BRICKGUARD_WEB_EXCEPTIONS STREQUAL "js")
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
else()
  message(FATAL_ERROR "BRICKGUARD_WEB_EXCEPTIONS must be wasm or js, not '${BRICKGUARD_WEB_EXCEPTIONS}'")
endif()

# wasm features past the first release that every browser with wasm exceptions (above) has had
# for longer: bulk memory (a memcpy or memset is one instruction, not a call into the -Oz libc's
# byte loop, which took 6 % of the stress frame), float-to-int conversions that saturate instead of
# trapping (no range checks around each one), sign extension. Not SIMD: phones' browsers got it
# later than exceptions.
add_compile_options(-mbulk-memory -mnontrapping-fptoint -msign-ext)

# Optimisation: -O2 for Release (the default web preset). -Oz trades speed for a smaller download;
# MinSizeRel uses it for both compiling and linking.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O2")
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL "-Oz")

# WebGL 2 only (the renderer is written for GLES 3.0), and a heap that grows with the scene.
add_link_options(-sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1)

# Debian's emscripten runs its JS optimiser under node with Debian's acorn, which lives in
# /usr/share/nodejs; optimised links fail without NODE_PATH. Setting it on the link command itself
# keeps `cmake --build build-web` working from any shell, not only from the preset.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Debian's emscripten cannot generate its own HTML page, so the front end links to a .js + .wasm
# pair (the toolchain's default suffix) and ships its own index.html next to it.
