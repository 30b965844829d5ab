# The web page: brickguard.js + .wasm + .data, and the page around it, all in the build folder
# (build-web/ for the `web` preset), ready to be served as it is.
#
# Included by the root CMakeLists.txt when EMSCRIPTEN is set, after the libraries and the renderer;
# cmake/Web.cmake has already set the compile and link flags every target shares.
#
# The same file runs as a script (cmake -P) to stage the page once the program is linked: it hashes
# the build's files into a build id, writes index.html (with the id and the download sizes) and
# sw.js with the id filled in (the service worker's cache is named after it; the page asks for
# every file with ?v=<id>, so a new build never mixes with a cached one) and copies the rest.

set(BRICKGUARD_WEB_PAGE_FILES index.html style.css shell.js sw.js manifest.webmanifest)
set(BRICKGUARD_WEB_ICONS icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)

if(CMAKE_SCRIPT_MODE_FILE)
  # -DPAGE_DIR=<src/app/web> -DOUT_DIR=<build folder> -DBROTLI=<the brotli program>
  set(content "")
  foreach(f brickguard.js brickguard.wasm brickguard.data)
    file(SHA256 ${OUT_DIR}/${f} h)
    string(APPEND content "${f}:${h}\n")
  endforeach()
  foreach(f ${BRICKGUARD_WEB_PAGE_FILES})
    file(SHA256 ${PAGE_DIR}/${f} h)
    string(APPEND content "${f}:${h}\n")
  endforeach()
  foreach(f ${BRICKGUARD_WEB_ICONS})
    file(SHA256 ${OUT_DIR}/icons/${f} h)
    string(APPEND content "icons/${f}:${h}\n")
  endforeach()
  string(SHA256 build_id "${content}")
  string(SUBSTRING ${build_id} 0 12 BRICKGUARD_BUILD_ID)
  file(SIZE ${OUT_DIR}/brickguard.wasm BRICKGUARD_WASM_SIZE)  # for the loading bar
  file(SIZE ${OUT_DIR}/brickguard.data BRICKGUARD_DATA_SIZE)
  configure_file(${PAGE_DIR}/index.html ${OUT_DIR}/index.html @ONLY)
  configure_file(${PAGE_DIR}/sw.js ${OUT_DIR}/sw.js @ONLY)
  foreach(f style.css shell.js manifest.webmanifest)
    configure_file(${PAGE_DIR}/${f} ${OUT_DIR}/${f} COPYONLY)
  endforeach()
  # Where analytics go, edited where the page is deployed (docs/analytics.md): outside the build id,
  # so changing it makes no new build. "{}" leaves the game's own setting.
  configure_file(${PAGE_DIR}/analytics.json ${OUT_DIR}/analytics.json COPYONLY)
  file(WRITE ${OUT_DIR}/build-id.txt "${BRICKGUARD_BUILD_ID}\n")
  # Precompressed copies for scripts/web, which hands browsers the brotli one when they accept it,
  # else the gzip one (the PNG icons are compressed already). gzip's -n keeps names and times out, so
  # a rebuild gives the same bytes (brotli stores neither).
  foreach(f brickguard.js brickguard.wasm brickguard.data ${BRICKGUARD_WEB_PAGE_FILES})
    execute_process(COMMAND gzip -9 -n -k -f ${OUT_DIR}/${f} RESULT_VARIABLE gz_result)
    if(NOT gz_result EQUAL 0)
      message(FATAL_ERROR "gzip ${f} failed (${gz_result})")
    endif()
    # -n: the copy is stamped now, not with the file's time cut to whole seconds (older than the
    # file, so scripts/web would take it for stale); it is then made readable like the rest.
    execute_process(COMMAND ${BROTLI} -q 11 -n -k -f ${OUT_DIR}/${f} RESULT_VARIABLE br_result)
    if(NOT br_result EQUAL 0)
      message(FATAL_ERROR "brotli ${f} failed (${br_result})")
    endif()
    file(CHMOD ${OUT_DIR}/${f}.br PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  return()
endif()

set(web_page_dir ${CMAKE_CURRENT_SOURCE_DIR}/src/app/web)
set(web_out ${CMAKE_BINARY_DIR})

if(NOT TARGET brickguard_render)
  message(STATUS "The web page needs the renderer (BRICKGUARD_RENDER=ON); brickguard-web is not built")
  return()
endif()

# The state dump is the headless runner's, so both front ends report the same shape; the stress
# state (?stress) is the frame benchmark's.
file(GLOB web_srcs CONFIGURE_DEPENDS ${web_page_dir}/*.cpp)
add_executable(brickguard-web ${web_srcs} ${CMAKE_CURRENT_SOURCE_DIR}/src/app/headless/StateDump.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/app/headless/StateHash.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/app/shared/StressScene.cpp)
set_target_properties(brickguard-web PROPERTIES OUTPUT_NAME brickguard SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${web_out})
brickguard_link_render(brickguard-web)
brickguard_link_audio(brickguard-web)
target_link_libraries(brickguard-web PRIVATE brickguard_warnings brickguard_bot)
brickguard_link_game(brickguard-web)

# Download size over speed: the page's budget is 450 KB (gzip) for wasm + js + data (the browser test
# fails above it), and about a quarter of the wasm is baked atlases that no optimiser shrinks.
# All-round -O2 code is some 95 KB (gzip) larger than -Oz, far over the budget. So the size build is
# -Oz with link-time optimisation (BRICKGUARD_WEB_LTO, on: smaller and faster than without) and glm
# forced inline, plus two things:
# - -finline-functions. emcc answers -Oz (and -Os) with -fno-inline-functions, which keeps every
#   function not declared inline out of line however small (the old hot list's -O2 files too, so
#   that list changed nothing); the ban cost both ways: the page was 11 KB (gzip) larger with it,
#   and the crowded stress frame slower by a third.
# - The hot paths of a crowded frame (BRICKGUARD_WEB_HOT_SOURCES: the physics world, its broad
#   phase, shapes and colliders, the animator, the scene graph and the frame loop, picked by a
#   profile of the stress frame) at -Os, which inlines what pays without -O2's unrolled sorts: 9 KB
#   for a frame some 8 % faster (-O2 cost 17 KB and was no faster within the noise). Their cold
#   neighbours (the animator controller and clips, the type tables) stay -Oz; LTO keeps each
#   function's level.
# Before this (and the wasm features in cmake/Web.cmake) the stress frame took about 3.4 times its
# native time (1.04 ms against 0.30 ms), now about 1.8 times (0.56 ms). tests/web/run prints the
# stress frame alone (headless Chromium; its figures wander by a third between runs) next to the
# download size; docs/architecture.md has the table of what was tried.
# "speed" keeps the build type's flags (-O2 for Release) everywhere.
set(BRICKGUARD_WEB_OPTIMIZE size CACHE STRING "Code of the web page: size (-Oz) or speed (the build type's flags)")
set_property(CACHE BRICKGUARD_WEB_OPTIMIZE PROPERTY STRINGS size speed)
option(BRICKGUARD_WEB_LTO "Link-time optimisation of the page's size build" ON)
set(BRICKGUARD_WEB_HOT_SOURCES
    src/engine/physics/PhysicsWorld.cpp src/engine/physics/SweepAndPrune.cpp src/engine/physics/GridBroadPhase.cpp
    src/engine/physics/WorldShape.cpp src/engine/physics/*Collider.cpp src/engine/anim/Animator.cpp
    src/engine/scene/Scene.cpp src/engine/scene/SceneNode.cpp src/engine/scene/SceneObject.cpp
    src/engine/loop/Loop.cpp
    CACHE STRING "Sources a size build of the page still compiles for speed (globs)")
set(BRICKGUARD_WEB_HOT_LEVEL -Os CACHE STRING
    "Optimisation level of BRICKGUARD_WEB_HOT_SOURCES in a size build")
if(BRICKGUARD_WEB_OPTIMIZE STREQUAL "size")
  foreach(t brickguard_engine brickguard_ecs brickguard_game brickguard_render brickguard_render_batch
      brickguard_audio_device brickguard_bot brickguard-web)
    target_compile_options(${t} PRIVATE -Oz -finline-functions)
    if(BRICKGUARD_WEB_LTO)
      target_compile_options(${t} PRIVATE -flto)
    endif()
  endforeach()
  target_compile_definitions(brickguard_engine PUBLIC GLM_FORCE_INLINE)
  set(hot_code)
  foreach(pattern ${BRICKGUARD_WEB_HOT_SOURCES})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(APPEND hot_code ${found})
  endforeach()
  # Source options come after the target's on the command line, so their level wins for these.
  set_source_files_properties(${hot_code} PROPERTIES COMPILE_OPTIONS ${BRICKGUARD_WEB_HOT_LEVEL})
  # emscripten's small allocator instead of dlmalloc: 3.5 KB less to download, and the stress frame
  # spends under 2 % of its time in it.
  target_link_options(brickguard-web PRIVATE -Oz -sMALLOC=emmalloc)
  if(BRICKGUARD_WEB_LTO)
    target_link_options(brickguard-web PRIVATE -flto)
  endif()
elseif(NOT BRICKGUARD_WEB_OPTIMIZE STREQUAL "speed")
  message(FATAL_ERROR "BRICKGUARD_WEB_OPTIMIZE must be size or speed, not '${BRICKGUARD_WEB_OPTIMIZE}'")
endif()

# Assets: everything under assets/ goes into brickguard.data as /assets, except what only the
# build or the editor reads (the sprites' SVGs are baked into the renderer). The link depends on
# every file, so an edited asset repackages.
set(BRICKGUARD_WEB_ASSET_DIR ${CMAKE_CURRENT_SOURCE_DIR}/assets CACHE PATH
  "Folder packaged as /assets into the web build (another one serves a test scene)")
# The package holds a copy with the JSON files written without whitespace (tools/minify_web_assets.py).
set(web_asset_excludes *.svg *.md *.txt *.blend *.blend1 *.xcf *.psd *.kra */.* *~)
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${BRICKGUARD_WEB_ASSET_DIR}/*)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(web_asset_copy ${CMAKE_BINARY_DIR}/web-assets)
set(web_asset_stamp ${CMAKE_BINARY_DIR}/CMakeFiles/brickguard-web-assets.stamp)
add_custom_command(
  OUTPUT ${web_asset_stamp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/minify_web_assets.py ${BRICKGUARD_WEB_ASSET_DIR}
          ${web_asset_copy}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_asset_stamp}
  DEPENDS ${web_assets} ${CMAKE_CURRENT_SOURCE_DIR}/tools/minify_web_assets.py
  COMMENT "Packing the web page's assets"
  VERBATIM)
add_custom_target(brickguard-web-assets DEPENDS ${web_asset_stamp})
add_dependencies(brickguard-web brickguard-web-assets)
set(web_preload "SHELL:--preload-file ${web_asset_copy}@/assets")
foreach(pattern ${web_asset_excludes})
  list(APPEND web_preload "SHELL:--exclude-file \"${pattern}\"")
endforeach()

target_link_options(brickguard-web PRIVATE
  ${web_preload}
  -sENVIRONMENT=web
  # Strings cross from wasm through TextDecoder only (every browser with WebGL 2 has it).
  -sTEXTDECODER=2
  # No fullscreen or pointer-lock requests are deferred to a later user gesture; drop that machinery.
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  # Nothing runs after main returns but the animation frames; never tear the runtime down.
  -sEXIT_RUNTIME=0
  # Less JS glue: only the Module properties shell.js sets (and the runtime's own hooks) are read,
  # GL errors are the browser's (no shadow error state), and JS syscalls set no errno.
  "-sINCOMING_MODULE_JS_API=[locateFile,instantiateWasm,setStatus,monitorRunDependencies,onAbort,print,printErr,preRun,postRun,onRuntimeInitialized,canvas]"
  -sGL_TRACK_ERRORS=0
  -sSUPPORT_ERRNO=0)
set_property(TARGET brickguard-web APPEND PROPERTY LINK_DEPENDS ${web_asset_stamp})

# Icons, rasterised from the one SVG: the plain ones keep its rounded corners; the maskable one and
# Apple's (the systems cut their own shape) are square, through a style sheet that drops the
# background's corner radius. The artwork already sits inside the maskable safe zone.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing (librsvg2-bin): run ./scripts/setup")
endif()
set(icon_svg ${web_page_dir}/icon.svg)
set(icon_square_css ${CMAKE_CURRENT_BINARY_DIR}/icon-square.css)
file(WRITE ${icon_square_css} "#background { rx: 0; ry: 0; }\n")
set(icon_outputs)
foreach(f ${BRICKGUARD_WEB_ICONS})
  list(APPEND icon_outputs ${web_out}/icons/${f})
endforeach()
add_custom_command(
  OUTPUT ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_out}/icons
  COMMAND ${RSVG_CONVERT} -w 192 -h 192 -o ${web_out}/icons/icon-192.png ${icon_svg}
  COMMAND ${RSVG_CONVERT} -w 512 -h 512 -o ${web_out}/icons/icon-512.png ${icon_svg}
  COMMAND ${RSVG_CONVERT} -s ${icon_square_css} -w 512 -h 512 -o ${web_out}/icons/icon-maskable-512.png ${icon_svg}
  COMMAND ${RSVG_CONVERT} -s ${icon_square_css} -w 180 -h 180 -o ${web_out}/icons/apple-touch-icon.png ${icon_svg}
  DEPENDS ${icon_svg}
  COMMENT "Rasterising the web page's icons"
  VERBATIM)

set(page_sources)
foreach(f ${BRICKGUARD_WEB_PAGE_FILES})
  list(APPEND page_sources ${web_page_dir}/${f})
endforeach()
set(page_outputs)
foreach(f ${BRICKGUARD_WEB_PAGE_FILES})
  list(APPEND page_outputs ${web_out}/${f})
endforeach()
set(page_stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/brickguard-web-page.stamp)
find_program(BRICKGUARD_BROTLI brotli)
if(NOT BRICKGUARD_BROTLI)
  message(FATAL_ERROR "brotli is missing: run ./scripts/setup")
endif()
add_custom_command(
  OUTPUT ${page_stamp}
  BYPRODUCTS ${page_outputs} ${web_out}/build-id.txt
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${web_page_dir} -DOUT_DIR=${web_out} -DBROTLI=${BRICKGUARD_BROTLI}
          -P ${CMAKE_CURRENT_LIST_FILE}
  COMMAND ${CMAKE_COMMAND} -E touch ${page_stamp}
  DEPENDS brickguard-web $<TARGET_FILE:brickguard-web> ${page_sources} ${web_page_dir}/analytics.json ${icon_outputs}
    ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Staging the web page"
  VERBATIM)
add_custom_target(brickguard-web-page ALL DEPENDS ${page_stamp})
