# Shared part of the two Windows tool chains: Debian's mingw-w64 cross compilers with the posix
# thread model (the win32 model has no <mutex> or <thread>), programs found on the build
# machine, libraries and headers only in the target's tree. KRAVNIK_MINGW_TRIPLE names the
# target; the including file sets it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KRAVNIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRAVNIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KRAVNIK_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${KRAVNIK_MINGW_TRIPLE}-objdump)
set(CMAKE_STRIP ${KRAVNIK_MINGW_TRIPLE}-strip)
set(CMAKE_FIND_ROOT_PATH /usr/${KRAVNIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread linked in: the DLL and the test programs import
# system DLLs only, so a user needs nothing installed beside the plug-in.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine through the wrapper, which also keeps ctest from waiting on
# Wine's helper processes.
get_filename_component(kravnik_source_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${kravnik_source_root}/tools/wine-run.sh)
