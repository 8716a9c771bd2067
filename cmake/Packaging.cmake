# The release archive of this build tree, written by CPack (`cpack` in the build folder, or the
# package presets): dist/KravnikII-<version>-linux-x86_64.tar.gz on Linux,
# dist/KravnikII-<version>-windows-x64.zip or -x86.zip from the Windows tool chains. One folder
# inside, named like the archive, holding every plug-in format the tree installs (the install
# components in kravnik_formats), an install text per format, the licence and the manual.
# Reproducible: fixed times and order (cmake/PackageStage.cmake), no build paths in the binaries
# (cmake/Reproducible.cmake); dist/SHA256SUMS lists every archive of this version in dist.
# Included at the end of the top-level CMakeLists.txt, once every install rule exists.

# Install component and the format's name: INSTALL-<name>.txt, from
# tools/package/<name in lower case>-<linux or windows>.txt.
set(kravnik_formats plugin lv2 vst3 clap)
set(kravnik_format_name_plugin VST2)
set(kravnik_format_name_lv2 LV2)
set(kravnik_format_name_vst3 VST3)
set(kravnik_format_name_clap CLAP)

set(KRAVNIK_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where the release archives are written")

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KRAVNIK_ARCH x64)
    set(KRAVNIK_WINDOWS_NOTE "(a 64-bit host loads only this 64-bit DLL)")
    set(KRAVNIK_COMMON_FILES "C:\\Program Files\\Common Files")
    set(KRAVNIK_HOST_NOTE "A 64-bit host loads only this 64-bit plug-in.")
  else()
    set(KRAVNIK_ARCH x86)
    set(KRAVNIK_WINDOWS_NOTE "  C:\\Program Files (x86)\\VSTPlugins  (a 32-bit host loads only this 32-bit DLL)")
    set(KRAVNIK_COMMON_FILES "C:\\Program Files (x86)\\Common Files")
    set(KRAVNIK_HOST_NOTE "A 32-bit host loads only this 32-bit plug-in (on 32-bit Windows the folder lies in C:\\Program Files).")
  endif()
  set(kravnik_system windows-${KRAVNIK_ARCH})
  set(kravnik_text_system windows)
  set(kravnik_newline CRLF)
  set(CPACK_GENERATOR ZIP)
else()
  set(kravnik_system linux-x86_64)
  set(kravnik_text_system linux)
  set(kravnik_newline LF)
  set(CPACK_GENERATOR TGZ)
endif()

get_cmake_property(kravnik_components COMPONENTS)
set(CPACK_COMPONENTS_ALL docs)
foreach(format ${kravnik_formats})
  if(NOT format IN_LIST kravnik_components)
    continue()
  endif()
  list(APPEND CPACK_COMPONENTS_ALL ${format})
  set(name ${kravnik_format_name_${format}})
  string(TOLOWER ${name} source)
  set(text ${CMAKE_BINARY_DIR}/package/INSTALL-${name}.txt)
  configure_file(${PROJECT_SOURCE_DIR}/tools/package/${source}-${kravnik_text_system}.txt ${text}
                 @ONLY NEWLINE_STYLE ${kravnik_newline})
  install(FILES ${text} DESTINATION . COMPONENT docs)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT docs)
# The DLLs carry the mingw-w64 runtime and winpthreads, whose terms ask for their notices
# beside the binaries: the tool chain's own list of them.
if(WIN32)
  set(KRAVNIK_MINGW_NOTICES /usr/share/doc/mingw-w64-common/copyright CACHE FILEPATH
      "The copyright and licence notices of the mingw-w64 runtime")
  install(FILES ${KRAVNIK_MINGW_NOTICES} DESTINATION . RENAME THIRD-PARTY-mingw-w64.txt COMPONENT docs)
endif()

set(CPACK_PACKAGE_NAME KravnikII)
set(CPACK_PACKAGE_VENDOR Qorv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME KravnikII-${PROJECT_VERSION}-${kravnik_system})
set(CPACK_OUTPUT_FILE_PREFIX ${KRAVNIK_DIST_DIR})
# One archive with every component, under one folder named like it.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_ARCHIVE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageGzipTime.cmake ${CMAKE_CURRENT_LIST_DIR}/PackageSums.cmake)
include(CPack)
