# Run by CPack on the staged files before it archives them: every file and folder gets the time
# of the last commit (SOURCE_DATE_EPOCH when it is set), so an archive of one commit is the
# same whenever and wherever it is built. CPack orders the entries by name itself.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${CPACK_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR epoch STREQUAL "")
    message(FATAL_ERROR "No SOURCE_DATE_EPOCH and no git commit to take the archive's time from")
  endif()
endif()
execute_process(COMMAND touch --no-dereference --date=@${epoch} -- ${CPACK_TEMPORARY_DIRECTORY}
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
if(staged)
  execute_process(COMMAND touch --no-dereference --date=@${epoch} -- ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
