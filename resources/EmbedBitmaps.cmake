# Turns the panel's BMP files into a C++ source with one byte array each.
# Run as: cmake -DINPUT_DIR=<dir with ID.bmp> -DIDS=<id,id,...> -DOUTPUT=<file.cpp> -P EmbedBitmaps.cmake

set(text "// Generated from the BMP files by EmbedBitmaps.cmake; do not edit.\n")
string(APPEND text "#include \"BitmapResources.h\"\n\nnamespace resources {\nnamespace {\n\n")
set(entries "")
string(REPLACE "," ";" IDS "${IDS}")
foreach(id IN LISTS IDS)
  file(READ "${INPUT_DIR}/${id}.bmp" hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "bitmap ${id}.bmp is empty")
  endif()
  # 0xAB, per byte; a line break after every 20 bytes.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){20})" "\\1\n" bytes "${bytes}")
  string(APPEND text "const unsigned char bitmap${id}[] = {\n${bytes}\n};\n\n")
  string(APPEND entries "    {${id}, bitmap${id}, sizeof bitmap${id}},\n")
endforeach()
string(APPEND text "struct Entry {\n  int id;\n  const unsigned char* data;\n  unsigned long size;\n};\n\n")
string(APPEND text "const Entry entries[] = {\n${entries}};\n\n}  // namespace\n\n")
string(APPEND text "Blob bitmapResource(int id) {\n  for (const Entry& e : entries) {\n    if (e.id == id) return {e.data, e.size};\n  }\n  return {nullptr, 0};\n}\n\n}  // namespace resources\n")
file(WRITE "${OUTPUT}" "${text}")
