# What the libFuzzer build (fuzz/CMakeLists.txt) and the replay tests of the
# normal build (tests/fuzz_replay/) share: the fuzz targets with the libraries
# each links, and the generator of their seed corpora, which writes them to
# TARNWICK_SEED_DIR/<target>/ as part of the build.
set(TARNWICK_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TARNWICK_SEED_DIR ${CMAKE_BINARY_DIR}/fuzz-seeds)

# Target NAME is fuzz/NAME_fuzz.cpp.
# (one line: scripts/fuzz.sh reads it)
set(TARNWICK_FUZZ_TARGETS mask_file skin_file palette bmp image ini veskc tiledump beastdump veskrun_scan editor_palette)
set(TARNWICK_FUZZ_LIBS_mask_file tarnwick_stencil)
set(TARNWICK_FUZZ_LIBS_skin_file tarnwick_skin)
set(TARNWICK_FUZZ_LIBS_palette tarnwick_common)
set(TARNWICK_FUZZ_LIBS_bmp tarnwick_common tarnwick_beastpack)
set(TARNWICK_FUZZ_LIBS_image tarnwick_common)
set(TARNWICK_FUZZ_LIBS_ini tarnwick_beastpack)
set(TARNWICK_FUZZ_LIBS_veskc veskc_driver)
set(TARNWICK_FUZZ_LIBS_tiledump tarnwick_picture tarnwick_index_files)
set(TARNWICK_FUZZ_LIBS_beastdump tarnwick_beastdump tarnwick_index_files)
set(TARNWICK_FUZZ_LIBS_veskrun_scan veskrun_scan)
set(TARNWICK_FUZZ_LIBS_editor_palette tarnwick_palette)

# tarnwick_fuzz_target(EXE NAME SOURCES...): the target's entry point with the
# given driver sources, linked with what the target needs.
function(tarnwick_fuzz_target exe name)
  add_executable(${exe} ${TARNWICK_FUZZ_DIR}/${name}_fuzz.cpp ${TARNWICK_FUZZ_DIR}/memory_file.cpp
    ${TARNWICK_FUZZ_DIR}/fifo_file.cpp
    ${ARGN})
  target_include_directories(${exe} PRIVATE ${TARNWICK_FUZZ_DIR})
  target_link_libraries(${exe} PRIVATE ${TARNWICK_FUZZ_LIBS_${name}})
  add_dependencies(${exe} fuzz_seed_corpus)
endfunction()

if(NOT TARGET make_seeds)
  # The fixture writers of the tests make the BMP and palette seeds.
  set(support ${PROJECT_SOURCE_DIR}/tests/support)
  add_executable(make_seeds
    ${TARNWICK_FUZZ_DIR}/seeds/make_seeds.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/data_file_seeds.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/dump_seeds.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/image_seeds.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/ini_seeds.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/palette_file_seeds.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/image_writers.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/veskc_seeds.cpp
    ${TARNWICK_FUZZ_DIR}/seeds/veskrun_seeds.cpp
    ${support}/fixtures.cpp
    ${support}/tool_run.cpp)
  target_include_directories(make_seeds PRIVATE ${TARNWICK_FUZZ_DIR}/seeds ${support})
  # The compiler's test cases are seeds as well.
  set(cases ${PROJECT_SOURCE_DIR}/tests/veskc/cases)
  target_compile_definitions(make_seeds PRIVATE TARNWICK_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TARNWICK_VESKC_CASES_DIR="${cases}")
  file(GLOB case_files CONFIGURE_DEPENDS ${cases}/*)
  target_link_libraries(make_seeds PRIVATE tarnwick_stencil tarnwick_skin tarnwick_picture
    tarnwick_beastpack)
  set_target_properties(make_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

  add_custom_command(OUTPUT ${TARNWICK_SEED_DIR}/.made
    COMMAND make_seeds ${TARNWICK_SEED_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${TARNWICK_SEED_DIR}/.made
    DEPENDS make_seeds ${case_files}
    COMMENT "Writing the seed corpora of the fuzz targets")
  add_custom_target(fuzz_seed_corpus ALL DEPENDS ${TARNWICK_SEED_DIR}/.made)
endif()
