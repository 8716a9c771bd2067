# Shipped Linux binaries run on glibc KRAVNIK_NEWEST_GLIBC and newer although they are built
# on a newer one: the static C++ runtime and unwinder ask for symbols of glibc 2.32 to 2.36,
# which the replacements in glibc/ provide from older interfaces (linker wraps, so the
# runtime's own calls reach them) or pin to their oldest version.
#   kravnik_older_glibc(TARGET): for each plug-in binary that links the C++ runtime in.
set(KRAVNIK_NEWEST_GLIBC 2.31 CACHE INTERNAL "The newest glibc symbol version a shipped binary may ask for")

set(kravnik_glibc_sources
  ${CMAKE_CURRENT_LIST_DIR}/../glibc/RandomWord.c
  ${CMAKE_CURRENT_LIST_DIR}/../glibc/FrameLookup.c
  ${CMAKE_CURRENT_LIST_DIR}/../glibc/ThreadingFlag.c
  ${CMAKE_CURRENT_LIST_DIR}/../glibc/ThreadSymbols.c)
set(kravnik_glibc_wrapped arc4random _dl_find_object __libc_single_threaded pthread_once __pthread_key_create)

function(kravnik_older_glibc target)
  # Sanitized builds keep the shared runtime, and other systems have no glibc to match.
  if(KRAVNIK_SANITIZE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  target_sources(${target} PRIVATE ${kravnik_glibc_sources})
  foreach(symbol ${kravnik_glibc_wrapped})
    target_link_options(${target} PRIVATE -Wl,--wrap=${symbol})
  endforeach()
  # The thread functions' home before glibc 2.34; an empty stub from 2.34 on.
  target_link_options(${target} PRIVATE -Wl,--push-state,--no-as-needed,-l:libpthread.so.0,--pop-state)
endfunction()
