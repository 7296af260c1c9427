# Installs the Windows build into a folder of its own and makes the distribution zip: both must
# hold the program with the WebView2 loader beside it, and nothing else.
# Usage: cmake -DBUILD=<build folder> -DCPACK=<cpack> -DVERSION=<version> -P distribution_check.cmake
set(check ${BUILD}/distribution-check)
file(REMOVE_RECURSE ${check})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${check}/installed
                OUTPUT_QUIET RESULT_VARIABLE failed)
file(GLOB installed RELATIVE ${check}/installed ${check}/installed/*)
list(SORT installed)
if(failed OR NOT installed STREQUAL "WebView2Loader.dll;inkwhirl.exe")
  message(FATAL_ERROR "the installed folder holds [${installed}]")
endif()

execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackConfig.cmake -B ${check}
                OUTPUT_QUIET RESULT_VARIABLE failed)
set(zip ${check}/inkwhirl-${VERSION}-windows-x64.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" listing "${listing}")
list(REMOVE_ITEM listing "")
list(SORT listing)
set(folder inkwhirl-${VERSION}-windows-x64)
if(failed OR NOT listing STREQUAL "${folder}/WebView2Loader.dll;${folder}/inkwhirl.exe")
  message(FATAL_ERROR "the zip holds [${listing}]")
endif()
