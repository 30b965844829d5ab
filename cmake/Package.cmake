# Install rules and packages for Linux: `cmake --install <build> [--prefix P]` and `cpack` in the build
# folder (a .deb and a .tar.gz).
#
# Layout under the prefix:
#   bin/brickguard, bin/brickguard-headless
#   share/brickguard/assets/...                 what the programs load at run time (they find it from
#                                               their own folder: engine/assets/AssetRoot.h)
#   share/applications/brickguard.desktop
#   share/icons/hicolor/scalable/apps/brickguard.svg, .../256x256/apps/brickguard.png
#   share/doc/brickguard/                       LICENSE, THIRD_PARTY_NOTICES, CHANGELOG.md, README.md
#
# Included by the root CMakeLists.txt for native builds, after the programs are defined.

set(brickguard_datadir ${CMAKE_INSTALL_DATADIR}/brickguard)
set(brickguard_docdir ${CMAKE_INSTALL_DATADIR}/doc/brickguard)

foreach(program brickguard brickguard-headless)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The assets as the web page packs them: without what only the build or an editor reads (the
# sprites' SVGs are baked into the renderer).
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/assets/ DESTINATION ${brickguard_datadir}/assets
  PATTERN sprites EXCLUDE PATTERN *.svg EXCLUDE PATTERN *.md EXCLUDE PATTERN *.txt EXCLUDE
  PATTERN .* EXCLUDE PATTERN *~ EXCLUDE)

install(FILES LICENSE THIRD_PARTY_NOTICES CHANGELOG.md README.md DESTINATION ${brickguard_docdir})

# The desktop entry and its icon: the web page's, as an SVG and rasterised for menus that want pixels.
if(TARGET brickguard)
  set(icon_svg ${CMAKE_CURRENT_SOURCE_DIR}/src/app/web/icon.svg)
  set(icon_png ${CMAKE_BINARY_DIR}/generated/brickguard.png)
  add_custom_command(OUTPUT ${icon_png}
    COMMAND ${BRICKGUARD_RSVG} -w 256 -h 256 -o ${icon_png} ${icon_svg}
    DEPENDS ${icon_svg} COMMENT "Rasterising the desktop icon" VERBATIM)
  add_custom_target(brickguard-desktop-icon ALL DEPENDS ${icon_png})
  install(FILES src/app/desktop/brickguard.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME brickguard.svg)
  install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()

# Packages. The .deb installs under /usr and depends on the shared libraries the programs link, as
# dpkg-shlibdeps finds them; the .tar.gz unpacks to a folder that runs from wherever it lies.
set(BRICKGUARD_PACKAGE_CONTACT "Brickguard developers <brickguard@example.invalid>" CACHE STRING
  "The packages' maintainer (name <mail>)")
set(CPACK_PACKAGE_NAME brickguard)
set(CPACK_PACKAGE_VENDOR "Brickguard developers")
set(CPACK_PACKAGE_CONTACT ${BRICKGUARD_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Steer a character over a small map, gather and mine bricks, sell them and \
repair the wall while waves of enemies walk up to it; turrets on the wall shoot them down. Also \
brickguard-headless, which plays the game without a screen (tests, bots, benchmarks).")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The OpenGL ES driver the desktop program draws with (Mesa's; any other driver does as well).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)

# The installed programs, run from a temporary root with the source and build trees out of their reach.
if(BRICKGUARD_TESTS AND TARGET brickguard-headless)
  enable_testing()
  add_test(NAME package_install
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/package_install ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(package_install PROPERTIES TIMEOUT 300)
endif()
