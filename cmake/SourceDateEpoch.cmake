# SOURCE_DATE_EPOCH, unless the environment gives it, becomes the time of the last commit of
# KRAVNIK_SOURCE_DIR: the time that strip writes into a DLL's header and the archives' files
# carry. Run in the install step (before anything is stripped) and by the archive staging.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${KRAVNIK_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endif()
