# The link settings every plug-in binary shares, whatever its format: no symbol left undefined
# (a missing one fails the link, not the host's load), the runtime's memory given back when the
# host unloads it, and on Linux only the entry points that EXPORTS (a version script) lists
# leave it, its C++ runtime is its own and it runs on older glibc. Windows DLLs take their
# exports from their module definition, and the tool chain links their runtime in.
#   kravnik_plugin_binary(TARGET [EXPORTS version-script])
function(kravnik_plugin_binary target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORTS" "")
  kravnik_release_on_unload(${target})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  if(WIN32)
    return()
  endif()
  target_link_options(${target} PRIVATE -Wl,--version-script=${arg_EXPORTS})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${arg_EXPORTS})
  # Sanitized builds keep the shared runtime: their runtimes interpose it, and a linked-in
  # copy's start-up allocations would stay behind as leaks each time a test unloads a module.
  if(NOT KRAVNIK_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  kravnik_older_glibc(${target})
endfunction()
