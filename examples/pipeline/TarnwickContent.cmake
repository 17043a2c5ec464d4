# TarnwickContent: build rules that turn game content into the engine's
# files with the Tarnwick tools. Include it after setting TARNWICK_TOOLS_DIR
# (the tools' directory: an installation's bin/ or a build's bin/) or with
# the tools on the search path. Every function adds one output file to the
# default target; Ninja rebuilds a file only when one of its inputs changed
# and runs independent files at the same time.
#
#   tarnwick_picture(OUT IMAGE image PALETTE pal [MIDDLE])
#       a four-plane picture file: tilegen, or tilegen2 with MIDDLE
#   tarnwick_masks(OUT PALETTE pal STEP tool image args... [STEP ...])
#       a mask file made by the mask generators, one STEP per mask in order:
#       STEP stencilgen IMAGE INDEX SRCX SRCY DESTX DESTY, or stencilgen2 /
#       stencilgen3 with their own arguments (see their manual pages)
#   tarnwick_skins(OUT SKIN args... [SKIN args...])
#       a skin definition file, one SKIN (schemegen's arguments after the
#       mode) per definition, in order
#   tarnwick_monster(OUT INI ini PICTURES bmp...)
#       an alternate monster graphics file made by beastpack; the pictures
#       the INI names, which lie beside it
#   tarnwick_forth(OUT SOURCE prog.vesk [OPTIONS veskc-options...])
#       the Forth text of a vesk program
#
# Relative input names are taken from the current source directory, output
# names from the current binary directory.
include_guard(GLOBAL)

set(TARNWICK_TOOLS_DIR "" CACHE PATH "Directory of the Tarnwick tools (empty: the search path)")
set(_tarnwick_content_dir ${CMAKE_CURRENT_LIST_DIR})

# The full path of tool NAME, in TARNWICK_TOOL_<NAME>.
function(_tarnwick_tool name)
  # A path found for another tools directory is looked up again.
  if(NOT "${_TARNWICK_TOOL_${name}_FROM}" STREQUAL "${TARNWICK_TOOLS_DIR}")
    unset(TARNWICK_TOOL_${name} CACHE)
    set(_TARNWICK_TOOL_${name}_FROM "${TARNWICK_TOOLS_DIR}" CACHE INTERNAL "")
  endif()
  if(TARNWICK_TOOLS_DIR)
    find_program(TARNWICK_TOOL_${name} ${name} PATHS ${TARNWICK_TOOLS_DIR} NO_DEFAULT_PATH REQUIRED)
  else()
    find_program(TARNWICK_TOOL_${name} ${name} REQUIRED)
  endif()
endfunction()

# One default-target entry per output file, named after it.
function(_tarnwick_target output)
  string(MAKE_C_IDENTIFIER "content_${output}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

function(_tarnwick_absolute out_var)
  set(result "")
  foreach(path ${ARGN})
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND result "${path}")
  endforeach()
  set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

function(tarnwick_picture output)
  cmake_parse_arguments(ARG "MIDDLE" "IMAGE;PALETTE" "" ${ARGN})
  set(tool tilegen)
  if(ARG_MIDDLE)
    set(tool tilegen2)
  endif()
  _tarnwick_tool(${tool})
  _tarnwick_absolute(image ${ARG_IMAGE})
  _tarnwick_absolute(palette ${ARG_PALETTE})
  add_custom_command(OUTPUT ${output}
    COMMAND ${TARNWICK_TOOL_${tool}} ${CMAKE_CURRENT_BINARY_DIR}/${output} ${image} ${palette}
    DEPENDS ${image} ${palette} ${TARNWICK_TOOL_${tool}}
    COMMENT "Making picture ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

# Masks and skins that several steps add to one file: a single command runs
# every step in order on a scratch file, which then replaces the output, so
# the order is fixed and no half-made file is ever taken for a finished one.
function(tarnwick_masks output)
  cmake_parse_arguments(ARG "" "PALETTE" "" ${ARGN})
  _tarnwick_absolute(palette ${ARG_PALETTE})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${output}.part)
  set(commands "")
  set(depends ${palette})
  set(mode new)
  set(step "")
  list(APPEND ARG_UNPARSED_ARGUMENTS STEP)  # closes the last step
  foreach(word ${ARG_UNPARSED_ARGUMENTS})
    if(word STREQUAL "STEP")
      if(step)
        list(POP_FRONT step tool image)
        _tarnwick_tool(${tool})
        _tarnwick_absolute(image ${image})
        list(APPEND commands COMMAND ${TARNWICK_TOOL_${tool}} ${scratch} ${mode} ${image} ${palette} ${step})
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
      list(APPEND commands COMMAND ${TARNWICK_TOOL_schemegen} ${scratch} ${mode} ${skin})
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
    DEPENDS ${TARNWICK_TOOL_schemegen}
    COMMENT "Making skin definition file ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_monster output)
  cmake_parse_arguments(ARG "" "INI" "PICTURES" ${ARGN})
  _tarnwick_tool(beastpack)
  _tarnwick_absolute(ini ${ARG_INI})
  _tarnwick_absolute(pictures ${ARG_PICTURES})
  get_filename_component(ini_dir ${ini} DIRECTORY)
  get_filename_component(ini_name ${ini} NAME)
  # beastpack takes the picture names of the INI from its current directory.
  add_custom_command(OUTPUT ${output}
    COMMAND ${TARNWICK_TOOL_beastpack} ${CMAKE_CURRENT_BINARY_DIR}/${output} ${ini_name}
    WORKING_DIRECTORY ${ini_dir}
    DEPENDS ${ini} ${pictures} ${TARNWICK_TOOL_beastpack}
    COMMENT "Making monster graphics ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()

function(tarnwick_forth output)
  cmake_parse_arguments(ARG "" "SOURCE" "OPTIONS" ${ARGN})
  _tarnwick_tool(veskc)
  _tarnwick_absolute(source ${ARG_SOURCE})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DTOOL=${TARNWICK_TOOL_veskc} "-DARGS=${ARG_OPTIONS};${source}"
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/${output}
            -P ${_tarnwick_content_dir}/TarnwickRunToFile.cmake
    DEPENDS ${source} ${TARNWICK_TOOL_veskc} ${_tarnwick_content_dir}/TarnwickRunToFile.cmake
    COMMENT "Making Forth text ${output}" VERBATIM)
  _tarnwick_target(${output})
endfunction()
