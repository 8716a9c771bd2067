# The one version, project(VERSION) in CMakeLists.txt, for every target: the generated header
# KravnikVersion.h (target kravnik_version) and, for each Windows DLL, its version resource.
configure_file(${CMAKE_CURRENT_LIST_DIR}/KravnikVersion.h.in ${PROJECT_BINARY_DIR}/generated/KravnikVersion.h @ONLY)
add_library(kravnik_version INTERFACE)
target_include_directories(kravnik_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

#   kravnik_version_resource(TARGET FILE_NAME DESCRIPTION): the VERSIONINFO resource (file and
#   product version, company, product) of a DLL; nothing on other systems.
function(kravnik_version_resource target file_name description)
  if(NOT WIN32)
    return()
  endif()
  set(KRAVNIK_RC_FILE_NAME ${file_name})
  set(KRAVNIK_RC_DESCRIPTION ${description})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/win32/VersionInfo.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  target_link_libraries(${target} PRIVATE kravnik_version)
endfunction()
