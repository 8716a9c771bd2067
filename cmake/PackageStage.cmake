# Run by CPack on the staged files before it archives them: every file and folder gets the time
# SOURCE_DATE_EPOCH names (the last commit's, see SourceDateEpoch.cmake), so an archive of one
# commit is the same whenever and wherever it is built. The zip format stores local times, so
# they are written as UTC's. CPack writes the entries in the order the install rules give them.
set(KRAVNIK_SOURCE_DIR ${CPACK_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "No SOURCE_DATE_EPOCH and no git commit to take the archive's time from")
endif()
set(ENV{TZ} UTC)
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} -- ${CPACK_TEMPORARY_DIRECTORY} ${staged}
                COMMAND_ERROR_IS_FATAL ANY)
