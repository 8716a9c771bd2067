# 32-bit Windows: i686-w64-mingw32.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KRAVNIK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)

# Float arithmetic in SSE2 as on x86-64 (the default x87 rounds differently), so both DLLs
# compute the same samples. msvcrt's malloc aligns to 8 bytes: -faligned-new=8 makes every
# `new` of a more aligned type take the aligned path, which only holds if every file agrees, so
# it is set here for the whole build. Hosts built with other compilers may call in with a stack
# aligned to 4 bytes; -mstackrealign realigns where SSE locals need 16.
set(kravnik_x86_flags "-msse2 -mfpmath=sse -faligned-new=8 -mstackrealign")
set(CMAKE_C_FLAGS_INIT "${kravnik_x86_flags}")
set(CMAKE_CXX_FLAGS_INIT "${kravnik_x86_flags}")
