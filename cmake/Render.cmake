# The renderer (src/render, GLES 3.0 / WebGL 2) with its baked atlases, and the desktop front end.
#
# Included by the root CMakeLists.txt when BRICKGUARD_RENDER is on (desktop and web builds).
# Build-time baking: assets/sprites/*.svg → PNG (rsvg-convert) → one sprite atlas, and DejaVu Sans
# Bold (every text is bold; no regular weight is baked) → one SDF glyph atlas; both become generated C++ sources compiled into
# brickguard_render. The baker is a host program (zlib deflates its PNGs), also when cross-compiling
# for the web.

set(BRICKGUARD_FONT_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH "UI font (bold)")
if(NOT EXISTS ${BRICKGUARD_FONT_BOLD})
  message(FATAL_ERROR "${BRICKGUARD_FONT_BOLD} is missing: run ./scripts/setup (fonts-dejavu-core)")
endif()
find_program(BRICKGUARD_RSVG rsvg-convert REQUIRED)

set(bake_src ${CMAKE_CURRENT_SOURCE_DIR}/src/render/bake/Bake.cpp)
if(CMAKE_CROSSCOMPILING)
  find_program(BRICKGUARD_HOST_CXX NAMES c++ g++ clang++ PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(bake_exe ${CMAKE_BINARY_DIR}/host/brickguard-bake)
  add_custom_command(OUTPUT ${bake_exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${BRICKGUARD_HOST_CXX} -O2 -std=c++17 -o ${bake_exe} ${bake_src} -lz
    DEPENDS ${bake_src} COMMENT "Building the host baker")
  set(bake_dep ${bake_exe})
else()
  find_package(ZLIB REQUIRED)
  add_executable(brickguard-bake ${bake_src})
  target_link_libraries(brickguard-bake PRIVATE ZLIB::ZLIB)
  set(bake_exe $<TARGET_FILE:brickguard-bake>)
  set(bake_dep brickguard-bake)
endif()

set(gen ${CMAKE_BINARY_DIR}/generated/render)
file(MAKE_DIRECTORY ${gen}/sprites)
file(GLOB sprite_svgs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/sprites/*.svg)
set(sprite_pngs)
foreach(svg ${sprite_svgs})
  get_filename_component(name ${svg} NAME_WE)
  add_custom_command(OUTPUT ${gen}/sprites/${name}.png
    COMMAND ${BRICKGUARD_RSVG} ${svg} -o ${gen}/sprites/${name}.png
    DEPENDS ${svg} COMMENT "Rasterising sprite ${name}")
  list(APPEND sprite_pngs ${gen}/sprites/${name}.png)
endforeach()
add_custom_command(OUTPUT ${gen}/BakedSprites.cpp
  COMMAND ${bake_exe} sprites ${gen}/BakedSprites.cpp ${CMAKE_CURRENT_SOURCE_DIR}/assets/sprites ${sprite_pngs}
  DEPENDS ${bake_dep} ${sprite_pngs} ${sprite_svgs} COMMENT "Packing the sprite atlas")
add_custom_command(OUTPUT ${gen}/BakedFont.cpp
  COMMAND ${bake_exe} font ${gen}/BakedFont.cpp ${BRICKGUARD_FONT_BOLD}
  DEPENDS ${bake_dep} ${BRICKGUARD_FONT_BOLD} COMMENT "Baking the glyph atlas")

# src/render/batch is brickguard_render_batch (root CMakeLists.txt), the part without GL.
file(GLOB_RECURSE render_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/render/*.cpp)
list(FILTER render_srcs EXCLUDE REGEX "/src/render/(bake|batch)/")
add_library(brickguard_render OBJECT ${render_srcs} ${gen}/BakedSprites.cpp ${gen}/BakedFont.cpp)
target_include_directories(brickguard_render PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(brickguard_render PUBLIC brickguard_render_batch brickguard_engine PRIVATE brickguard_warnings)

# Programs that draw link both object libraries directly (object files do not pass through other
# targets), like brickguard_link_game.
function(brickguard_link_render target)
  target_link_libraries(${target} PRIVATE brickguard_render brickguard_render_batch)
endfunction()
if(NOT EMSCRIPTEN)
  find_library(BRICKGUARD_GLES GLESv2 REQUIRED)
  target_link_libraries(brickguard_render PUBLIC ${BRICKGUARD_GLES})
endif()

# The desktop program: a GLFW window with an OpenGL ES 3 context.
if(NOT EMSCRIPTEN)
  find_package(glfw3 REQUIRED)
  file(GLOB desktop_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/app/desktop/*.cpp)
  if(desktop_srcs)
    # The input script (playback and recording) is the headless runner's, compiled in here too.
    add_executable(brickguard ${desktop_srcs} ${CMAKE_CURRENT_SOURCE_DIR}/src/app/headless/HeadlessInput.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/src/app/shared/CommandLine.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/src/app/shared/StoreLock.cpp)
    brickguard_link_render(brickguard)
    brickguard_link_audio(brickguard)
    target_link_libraries(brickguard PRIVATE glfw brickguard_warnings CLI11::CLI11)
    brickguard_link_game(brickguard)
    if(BRICKGUARD_TESTS)
      find_program(BRICKGUARD_XVFB xvfb-run)
      if(BRICKGUARD_XVFB)
        enable_testing()
        add_test(NAME desktop_smoke
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/desktop_smoke $<TARGET_FILE:brickguard>
                  ${CMAKE_BINARY_DIR}/desktop.png)
        set_tests_properties(desktop_smoke PROPERTIES TIMEOUT 120)
        if(TARGET brickguard-headless)
          add_test(NAME desktop_replay
            COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/desktop_replay $<TARGET_FILE:brickguard>
                    $<TARGET_FILE:brickguard-headless> ${CMAKE_BINARY_DIR}/desktop-replay)
          set_tests_properties(desktop_replay PROPERTIES TIMEOUT 120)
        endif()
      endif()
    endif()
  endif()
endif()
