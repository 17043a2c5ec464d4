# For a build whose programs run under a user-mode emulator (arm64 Linux
# under qemu-aarch64-static, CMAKE_CROSSCOMPILING_EMULATOR): a folder laid
# out as an installed one, in which every tool is a two-line script that
# starts the real one of build/bin through the emulator, so that the test
# scripts, which start tools by path, need no binfmt_misc entry:
#
#   emulated/bin/NAME          exec EMULATOR build/bin/NAME "$@"
#   emulated/bin/veskrun       exec EMULATOR emulated/libexec/veskrun "$@"
#   emulated/libexec/veskrun   a copy of build/bin/veskrun, made at each build
#   emulated/libexec/veskc     exec EMULATOR build/bin/veskc "$@"
#   emulated/share/tarnwick/   host.fs, runner.fs
#
# veskrun starts veskc itself, from the folder it lies in (the emulator
# reports the real path of the program it runs, links followed): so it runs
# as a copy with a script for veskc beside it, and finds ../share/tarnwick/
# as it does when installed. Sets TARNWICK_SCRIPT_BIN_DIR to emulated/bin.
set(emulated ${CMAKE_BINARY_DIR}/emulated)
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# emulated_script(PATH PROGRAM): a script at PATH that runs PROGRAM through
# the emulator with its own arguments.
function(emulated_script path program)
  file(CONFIGURE OUTPUT ${path} CONTENT "#!/bin/sh\nexec '${emulator}' '${program}' \"$@\"\n" @ONLY)
  file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
endfunction()

foreach(tool stencilgen stencilgen2 stencilgen3 stencildump tilegen tilegen2 tiledump schemegen
        schemedump beastpack beastdump veskc palgen paldump palmap)
  emulated_script(${emulated}/bin/${tool} ${bin}/${tool})
endforeach()
emulated_script(${emulated}/bin/veskrun ${emulated}/libexec/veskrun)
emulated_script(${emulated}/libexec/veskc ${bin}/veskc)
configure_file(${PROJECT_SOURCE_DIR}/runtime/host.fs ${emulated}/share/tarnwick/host.fs COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/runtime/runner.fs ${emulated}/share/tarnwick/runner.fs COPYONLY)
add_custom_command(OUTPUT ${emulated}/libexec/veskrun
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:veskrun> ${emulated}/libexec/veskrun
  DEPENDS veskrun
  COMMENT "Copying veskrun beside the emulated veskc")
add_custom_target(emulated_veskrun ALL DEPENDS ${emulated}/libexec/veskrun)

set(TARNWICK_SCRIPT_BIN_DIR ${emulated}/bin)
