# 64-bit Windows: x86_64-w64-mingw32.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KRAVNIK_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
