# Plug-in binaries that link the C++ runtime in give back its memory when the host unloads
# them (runtime/ReleaseOnUnload.cpp), so that hosts that scan or reload plug-ins in their own
# process do not grow with each load.
#   kravnik_release_on_unload(TARGET): for every plug-in binary, whatever its format.
set(kravnik_release_on_unload_source ${CMAKE_CURRENT_LIST_DIR}/../runtime/ReleaseOnUnload.cpp)

function(kravnik_release_on_unload target)
  # Sanitized builds keep the shared runtime, whose pool belongs to the whole process. The
  # Linux binaries and the Windows DLLs link the runtime in.
  if(KRAVNIK_SANITIZE OR NOT (CMAKE_SYSTEM_NAME STREQUAL "Linux" OR WIN32))
    return()
  endif()
  target_sources(${target} PRIVATE ${kravnik_release_on_unload_source})
endfunction()
