# tarnwick_add_tool(NAME SOURCE...): one command-line tool. It is built into
# build/bin like every executable and installed into bin/; its manual page,
# man/NAME.1, is installed by the top-level rule that installs every page of
# man/, so a tool added later needs nothing beyond this call.
include_guard(GLOBAL)
include(GNUInstallDirs)

#
# On Windows every tool carries the application manifest of
# system/windows/tool.manifest (the UTF-8 code page, long paths).
function(tarnwick_add_tool name)
  add_executable(${name} ${ARGN})
  if(WIN32)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/system/windows/tool_manifest.rc)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
