# TarnwickContent: build rules that turn game content into the engine's
# files with the Tarnwick tools. find_package(Tarnwick) brings it with the
# installed tools (Tarnwick::tilegen ...); or include it after setting
# TARNWICK_TOOLS_DIR (the tools' directory: an installation's bin/ or a
# build's bin/), or with the tools on the search path. Every function adds one
# output file to the default target; Ninja or make rebuild a file only when
# one of its inputs changed and run independent files at the same time. The
# tools run through TarnwickRun.cmake, so what they print on success ("OK")
# stays out of the build's output and is shown only when a step fails.
#
#   tarnwick_palette(OUT SOURCE file)
#       a RIFF palette made by palgen from an editor's palette file (.gpl,
#       .act, .pal, a list of #rrggbb) or from an image
#   tarnwick_indexed(OUT IMAGE image PALETTE pal [MAPPING lookup|nearest|dither])
#       a 4-bit BMP whose pixels are palette indices (palmap), as beastpack
#       takes its pictures, from any image the suite reads; MAPPING chooses
#       palmap's mapping: lookup (the default, the indices tilegen gives),
#       nearest (the nearest colour) or dither (error diffusion, for photos
#       and gradients)
#   tarnwick_picture(OUT IMAGE image PALETTE pal [MIDDLE])
#       a four-plane picture file: tilegen, or tilegen2 with MIDDLE
#   tarnwick_masks(OUT PALETTE pal STEP tool image args... [STEP ...])
#       a mask file made by the mask generators, one STEP per mask in order:
#       STEP stencilgen IMAGE INDEX SRCX SRCY DESTX DESTY, or stencilgen2 /
#       stencilgen3 with their own arguments (see their manual pages)
#   tarnwick_skins(OUT SKIN args... [SKIN args...])
#       a skin definition file, one SKIN (schemegen's arguments after the
#       mode) per definition, in order
#   tarnwick_monster(OUT INI ini [PICTURES bmp...])
#       an alternate monster graphics file made by beastpack from the INI and
#       the pictures it names (beside it). beastpack writes a dependency file
#       of the pictures it read (--depfile), so the build follows the INI:
#       PICTURES is not needed (still accepted); name there the pictures
#       that this build makes itself (tarnwick_indexed), so that they are
#       made first
#   tarnwick_forth(OUT SOURCE prog.vesk [OPTIONS veskc-options...])
#       the Forth text of a vesk program
#   tarnwick_preview(OUT PICTURE pic PALETTE pal)
#       a PNG (OUT ends in .png) of a picture file, made by tiledump
#   tarnwick_preview(OUT MASKS mask.bin)
#       the masks of a mask file as bitmaps OUT-1.bmp ... (stencildump); OUT
#       holds the stencilgen lines that rebuild the file
#   tarnwick_preview(OUT MONSTER amg [PALETTE pal])
#       the pictures of a monster file as bitmaps OUT-front.bmp ... and
#       OUT.ini (beastdump); OUT holds the names written
#   tarnwick_vesk_test(NAME SOURCE prog.vesk EXPECTED out.txt [OPTIONS ...])
#       a CTest test that runs the program with veskrun and compares what it
#       prints with EXPECTED (call enable_testing() first); where no veskrun
#       is found, the test is left out with a message, and the rest of the
#       build is made as usual
#
# Relative input names are taken from the current source directory, output
# names from the current binary directory; a preview's input is taken from
# the current binary directory (the build's own output) when it is there.
#
# Tools of another machine (the arm64 tools on an x86-64 PC, the Windows
# tools under wine) run through CMAKE_CROSSCOMPILING_EMULATOR when it is set
# (-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-aarch64-static, =wine).
include_guard(GLOBAL)

set(TARNWICK_TOOLS_DIR "" CACHE PATH "Directory of the Tarnwick tools (empty: the search path)")
set(_tarnwick_content_dir ${CMAKE_CURRENT_LIST_DIR})

# The full path of tool NAME, in TARNWICK_TOOL_<NAME>: the imported tool of
# find_package(Tarnwick) when there is one, else found in TARNWICK_TOOLS_DIR
# or on the search path. A missing tool stops the configuration, or with
# OPTIONAL leaves TARNWICK_TOOL_<NAME> empty.
function(_tarnwick_tool name)
  cmake_parse_arguments(ARG "OPTIONAL" "" "" ${ARGN})
  if(TARGET Tarnwick::${name})
    get_target_property(location Tarnwick::${name} IMPORTED_LOCATION)
    set(TARNWICK_TOOL_${name} ${location} PARENT_SCOPE)
    return()
  endif()
  set(required REQUIRED)
  if(ARG_OPTIONAL)
    set(required "")
  endif()
  # A path found for another tools directory is looked up again.
  if(NOT "${_TARNWICK_TOOL_${name}_FROM}" STREQUAL "${TARNWICK_TOOLS_DIR}")
    unset(TARNWICK_TOOL_${name} CACHE)
    set(_TARNWICK_TOOL_${name}_FROM "${TARNWICK_TOOLS_DIR}" CACHE INTERNAL "")
  endif()
  if(TARNWICK_TOOLS_DIR)
    find_program(TARNWICK_TOOL_${name} ${name} PATHS ${TARNWICK_TOOLS_DIR} NO_DEFAULT_PATH ${required})
  else()
    find_program(TARNWICK_TOOL_${name} ${name} ${required})
  endif()
  if(NOT TARNWICK_TOOL_${name})
    set(TARNWICK_TOOL_${name} "" PARENT_SCOPE)
  endif()
endfunction()

# The -D definition that tells TarnwickRun.cmake the emulator to run the
# tools through, or nothing.
function(_tarnwick_launcher out_var)
  set(definition "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    string(REPLACE ";" "\\;" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set(definition "-DLAUNCHER=${emulator}")
  endif()
  set(${out_var} ${definition} PARENT_SCOPE)
endfunction()

# One default-target entry per output file, named after it.
function(_tarnwick_target output)
  string(MAKE_C_IDENTIFIER "content_${output}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# An input that may be made by this build (a palette of tarnwick_palette, a
# bitmap of tarnwick_indexed): from the current source directory when it is
# there, else from the current binary directory.
function(_tarnwick_input out_var path)
  if(NOT IS_ABSOLUTE ${path})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${path})
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${path})
    else()
      set(path ${CMAKE_CURRENT_BINARY_DIR}/${path})
    endif()
  endif()
  set(${out_var} ${path} PARENT_SCOPE)
endfunction()

function(_tarnwick_absolute out_var)
  set(result "")
  foreach(path ${ARGN})
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND result "${path}")
  endforeach()
  set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

set(_tarnwick_run ${_tarnwick_content_dir}/TarnwickRun.cmake)

# The COMMAND words that run tool NAME quietly with the arguments after it,
# with --verbose, so that a step that fails shows which file and why. Each
# argument travels in a -D definition of its own (ARG0, ARG1 ... and ARGC),
# so the words stay whole however often the list is expanded.
function(_tarnwick_quiet out_var name)
  _tarnwick_launcher(launcher)
  set(words ${CMAKE_COMMAND} ${launcher} -DTOOL=${TARNWICK_TOOL_${name}})
  set(count 0)
  set(arguments "${ARGN}")
  list(PREPEND arguments --verbose)
  foreach(argument IN LISTS arguments)
    list(APPEND words "-DARG${count}=${argument}")
    math(EXPR count "${count} + 1")
  endforeach()
  list(APPEND words -DARGC=${count} -P ${_tarnwick_run})
  set(${out_var} ${words} PARENT_SCOPE)
endfunction()

function(tarnwick_palette output)
  cmake_parse_arguments(ARG "" "SOURCE" "" ${ARGN})
  _tarnwick_tool(palgen)
  _tarnwick_absolute(source ${ARG_SOURCE})
  _tarnwick_quiet(run palgen ${CMAKE_CURRENT_BINARY_DIR}/${output} ${source})
  add_custom_command(OUTPUT ${output}
    COMMAND ${run}
    DEPENDS ${source} ${TARNWICK_TOOL_palgen} ${_tarnwick_run}
    COMMENT "Making palette ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_indexed output)
  cmake_parse_arguments(ARG "" "IMAGE;PALETTE;MAPPING" "" ${ARGN})
  set(mapping "")
  if(ARG_MAPPING STREQUAL "nearest" OR ARG_MAPPING STREQUAL "dither")
    set(mapping --${ARG_MAPPING})
  elseif(ARG_MAPPING AND NOT ARG_MAPPING STREQUAL "lookup")
    message(FATAL_ERROR
      "tarnwick_indexed(${output}): MAPPING is lookup, nearest or dither, not ${ARG_MAPPING}")
  endif()
  _tarnwick_tool(palmap)
  _tarnwick_input(image ${ARG_IMAGE})
  _tarnwick_input(palette ${ARG_PALETTE})
  _tarnwick_quiet(run palmap ${mapping} ${image} ${palette} ${CMAKE_CURRENT_BINARY_DIR}/${output})
  add_custom_command(OUTPUT ${output}
    COMMAND ${run}
    DEPENDS ${image} ${palette} ${TARNWICK_TOOL_palmap} ${_tarnwick_run}
    COMMENT "Making indexed bitmap ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_picture output)
  cmake_parse_arguments(ARG "MIDDLE" "IMAGE;PALETTE" "" ${ARGN})
  set(tool tilegen)
  if(ARG_MIDDLE)
    set(tool tilegen2)
  endif()
  _tarnwick_tool(${tool})
  _tarnwick_absolute(image ${ARG_IMAGE})
  _tarnwick_input(palette ${ARG_PALETTE})
  _tarnwick_quiet(run ${tool} ${CMAKE_CURRENT_BINARY_DIR}/${output} ${image} ${palette})
  add_custom_command(OUTPUT ${output}
    COMMAND ${run}
    DEPENDS ${image} ${palette} ${TARNWICK_TOOL_${tool}} ${_tarnwick_run}
    COMMENT "Making picture ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

# Masks and skins that several steps add to one file: a single command runs
# every step in order on a scratch file, which then replaces the output, so
# the order is fixed and no half-made file is ever taken for a finished one.
function(tarnwick_masks output)
  cmake_parse_arguments(ARG "" "PALETTE" "" ${ARGN})
  _tarnwick_input(palette ${ARG_PALETTE})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${output}.part)
  set(commands "")
  set(depends ${palette} ${_tarnwick_run})
  set(mode new)
  set(step "")
  list(APPEND ARG_UNPARSED_ARGUMENTS STEP)  # closes the last step
  foreach(word ${ARG_UNPARSED_ARGUMENTS})
    if(word STREQUAL "STEP")
      if(step)
        list(POP_FRONT step tool image)
        _tarnwick_tool(${tool})
        _tarnwick_absolute(image ${image})
        _tarnwick_quiet(run ${tool} ${scratch} ${mode} ${image} ${palette} ${step})
        list(APPEND commands COMMAND ${run})
        list(APPEND depends ${image} ${TARNWICK_TOOL_${tool}})
        set(mode add)
      endif()
      set(step "")
    else()
      list(APPEND step ${word})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${scratch}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E rename ${scratch} ${CMAKE_CURRENT_BINARY_DIR}/${output}
    DEPENDS ${depends}
    COMMENT "Making mask file ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_skins output)
  _tarnwick_tool(schemegen)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${output}.part)
  set(commands "")
  set(mode new)
  set(skin "")
  set(args ${ARGN})
  list(APPEND args SKIN)
  list(POP_FRONT args first)
  if(NOT first STREQUAL "SKIN")
    message(FATAL_ERROR "tarnwick_skins(${output}): the definitions start with SKIN")
  endif()
  foreach(word ${args})
    if(word STREQUAL "SKIN")
      _tarnwick_quiet(run schemegen ${scratch} ${mode} ${skin})
      list(APPEND commands COMMAND ${run})
      set(mode add)
      set(skin "")
    else()
      list(APPEND skin ${word})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${scratch}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E rename ${scratch} ${CMAKE_CURRENT_BINARY_DIR}/${output}
    DEPENDS ${TARNWICK_TOOL_schemegen} ${_tarnwick_run}
    COMMENT "Making skin definition file ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_monster output)
  cmake_parse_arguments(ARG "" "INI" "PICTURES" ${ARGN})
  _tarnwick_tool(beastpack)
  _tarnwick_input(ini ${ARG_INI})
  set(pictures "")
  foreach(picture ${ARG_PICTURES})
    _tarnwick_input(picture ${picture})
    list(APPEND pictures ${picture})
  endforeach()
  get_filename_component(ini_dir ${ini} DIRECTORY)
  get_filename_component(ini_name ${ini} NAME)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${output}.d)
  # beastpack takes the picture names of the INI from its current directory,
  # and names the INI and every picture it read in the dependency file.
  _tarnwick_quiet(run beastpack --depfile ${depfile} ${CMAKE_CURRENT_BINARY_DIR}/${output} ${ini_name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${run}
    WORKING_DIRECTORY ${ini_dir}
    DEPENDS ${ini} ${pictures} ${TARNWICK_TOOL_beastpack} ${_tarnwick_run}
    DEPFILE ${depfile}
    COMMENT "Making monster graphics ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_forth output)
  cmake_parse_arguments(ARG "" "SOURCE" "OPTIONS" ${ARGN})
  _tarnwick_tool(veskc)
  _tarnwick_absolute(source ${ARG_SOURCE})
  _tarnwick_launcher(launcher)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} ${launcher} -DTOOL=${TARNWICK_TOOL_veskc} "-DARGS=${ARG_OPTIONS};${source}"
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/${output}
            -P ${_tarnwick_run}
    DEPENDS ${source} ${TARNWICK_TOOL_veskc} ${_tarnwick_run}
    COMMENT "Making Forth text ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_preview output)
  cmake_parse_arguments(ARG "" "PICTURE;MASKS;MONSTER;PALETTE" "" ${ARGN})
  set(input "")
  foreach(kind PICTURE MASKS MONSTER)
    if(ARG_${kind})
      set(input ${ARG_${kind}})
      set(what ${kind})
    endif()
  endforeach()
  if(NOT input)
    message(FATAL_ERROR "tarnwick_preview(${output}): give PICTURE, MASKS or MONSTER")
  endif()
  if(NOT IS_ABSOLUTE ${input})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${input})
      set(input ${CMAKE_CURRENT_SOURCE_DIR}/${input})
    else()
      set(input ${CMAKE_CURRENT_BINARY_DIR}/${input})
    endif()
  endif()
  set(palette "")
  if(ARG_PALETTE)
    _tarnwick_input(palette ${ARG_PALETTE})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${output})
  _tarnwick_launcher(launcher)
  if(what STREQUAL "PICTURE")
    _tarnwick_tool(tiledump)
    _tarnwick_quiet(run tiledump ${input} ${palette} ${out})
    set(tool tiledump)
    set(command ${run})
  elseif(what STREQUAL "MASKS")
    _tarnwick_tool(stencildump)
    set(tool stencildump)
    set(command ${CMAKE_COMMAND} ${launcher} -DTOOL=${TARNWICK_TOOL_stencildump} "-DARGS=${input}\\;${out}"
        -DOUTPUT=${out} -P ${_tarnwick_run})
  else()
    _tarnwick_tool(beastdump)
    set(tool beastdump)
    set(args ${input} ${out} ${palette})
    string(REPLACE ";" "\\;" args "${args}")
    set(command ${CMAKE_COMMAND} ${launcher} -DTOOL=${TARNWICK_TOOL_beastdump} "-DARGS=${args}"
        -DOUTPUT=${out} -P ${_tarnwick_run})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${command}
    DEPENDS ${input} ${palette} ${TARNWICK_TOOL_${tool}} ${_tarnwick_run}
    COMMENT "Making preview ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_vesk_test name)
  cmake_parse_arguments(ARG "" "SOURCE;EXPECTED" "OPTIONS" ${ARGN})
  _tarnwick_tool(veskrun OPTIONAL)
  if(NOT TARNWICK_TOOL_veskrun)
    message(STATUS "tarnwick_vesk_test(${name}): no veskrun among the Tarnwick tools; the test is left out")
    return()
  endif()
  _tarnwick_launcher(launcher)
  _tarnwick_absolute(source ${ARG_SOURCE})
  _tarnwick_absolute(expected ${ARG_EXPECTED})
  set(args ${ARG_OPTIONS} ${source})
  string(REPLACE ";" "\\;" args "${args}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} ${launcher} -DTOOL=${TARNWICK_TOOL_veskrun} "-DARGS=${args}"
            -DEXPECTED=${expected} -P ${_tarnwick_run})
endfunction()
