# What the suite installs besides its tools, and the Debian package made of
# it (cpack -G DEB in the build directory): every manual page of man/ (a page
# for a tool added later comes along by itself), the vesk language page, the
# licence as the package's copyright file, and the examples (the example
# content pipeline among them) in share/doc/tarnwick/examples.
include_guard(GLOBAL)
include(GNUInstallDirs)

file(GLOB TARNWICK_MAN1_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
file(GLOB TARNWICK_MAN7_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.7)
install(FILES ${TARNWICK_MAN1_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TARNWICK_MAN7_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick RENAME copyright)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick/examples)

# The package configuration for find_package(Tarnwick): the tools as imported
# executables and the content functions, under lib/cmake/Tarnwick. The build
# tree holds the same folder, beside its bin/, so a build of the tools is
# found as an installation is (-DCMAKE_PREFIX_PATH=build-tools).
include(CMakePackageConfigHelpers)
set(TARNWICK_INSTALLED_TOOLS stencilgen stencilgen2 stencilgen3 stencildump tilegen tilegen2
    tiledump beastpack beastdump schemegen schemedump veskc veskrun palgen paldump palmap)
set(TARNWICK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarnwick)
set(package_dir ${PROJECT_BINARY_DIR}/lib/cmake/Tarnwick)
configure_file(${PROJECT_SOURCE_DIR}/cmake/TarnwickConfig.cmake.in ${package_dir}/TarnwickConfig.cmake
               @ONLY)
write_basic_package_version_file(${package_dir}/TarnwickConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion
                                 ARCH_INDEPENDENT)
foreach(module TarnwickContent.cmake TarnwickRun.cmake)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${module} ${package_dir}/${module} COPYONLY)
endforeach()
install(FILES ${package_dir}/TarnwickConfig.cmake
              ${package_dir}/TarnwickConfigVersion.cmake
              ${package_dir}/TarnwickContent.cmake
              ${package_dir}/TarnwickRun.cmake
        DESTINATION ${TARNWICK_CMAKE_DIR})

set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "The Tarnwick developers")
set(CPACK_PACKAGE_CONTACT "The Tarnwick developers <tarnwick@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "content tools for a retro-style game engine: masks, pictures, monsters, skins, vesk")
set(CPACK_PACKAGE_DESCRIPTION
    "Command-line tools that cut masks, convert pictures into four-plane files, pack monster sprites, build skin definition files and compile vesk, a small C-like language, into Forth text; veskrun runs vesk programs on gforth.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The libraries the tools link are found by dpkg-shlibdeps (dpkg-dev), so the
# list follows however the tools are linked; veskrun is a program like the
# others, and gforth is only needed to run vesk programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gforth, man-db")
include(CPack)
