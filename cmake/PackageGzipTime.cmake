# Run by CPack after it wrote an archive: a .tar.gz's gzip header carries the time it was
# compressed (bytes 4 to 7), which CPack cannot leave out; they are zeroed, as `gzip -n` does,
# so the archive's bytes depend only on what it holds. The header has no checksum of its own.
foreach(archive ${CPACK_PACKAGE_FILES})
  if(NOT archive MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  execute_process(COMMAND dd if=/dev/zero of=${archive} bs=1 seek=4 count=4 conv=notrunc status=none
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
