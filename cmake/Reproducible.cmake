# Binaries that do not depend on where or when they are built: the source and build folders'
# paths are written as "." and "build" (in debug information, assertion texts and the build ids
# computed from them; the build folder may lie inside the source folder, and the later map
# wins), and the Windows linker writes no time stamp into the DLL's header.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
