# Binaries that do not depend on where or when they are built: the source and build folders'
# paths are written as "." and "build" (in debug information, assertion texts and the build ids
# computed from them; the build folder may lie inside the source folder, and the later map
# wins), the Windows linker writes no time stamp into the DLL's header, and the install step
# sets SOURCE_DATE_EPOCH for the strip that follows, which writes that time there instead.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
install(CODE "set(KRAVNIK_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake\")" ALL_COMPONENTS)
