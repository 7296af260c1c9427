# The libraries of the Windows cross build, built once into the build folder by cross-deps.sh and
# offered under the same target names as the Linux build's, so that the core links unchanged.
set(WEBVIEW2_SDK_VERSION 1.0.2903.40)
set(CROSS_DEPS_DIR ${CMAKE_BINARY_DIR}/cross-deps)

execute_process(
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cross-deps.sh ${CROSS_DEPS_DIR} ${WEBVIEW2_SDK_VERSION}
  RESULT_VARIABLE cross_deps_result)
if(NOT cross_deps_result EQUAL 0)
  message(FATAL_ERROR "Building the Windows libraries failed (see above)")
endif()

set(cross_prefix ${CROSS_DEPS_DIR}/prefix)
list(APPEND CMAKE_FIND_ROOT_PATH ${cross_prefix})

add_library(PkgConfig::BROTLI INTERFACE IMPORTED)
target_include_directories(PkgConfig::BROTLI INTERFACE ${cross_prefix}/include)
target_link_libraries(PkgConfig::BROTLI INTERFACE
  ${cross_prefix}/lib/libbrotlienc-static.a
  ${cross_prefix}/lib/libbrotlidec-static.a
  ${cross_prefix}/lib/libbrotlicommon-static.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${cross_prefix}/include)

# The SDK's header and the loader, which the program loads at run time from its own folder.
add_library(WebView2::sdk INTERFACE IMPORTED)
target_include_directories(WebView2::sdk SYSTEM INTERFACE ${CROSS_DEPS_DIR}/webview2/include)
set(WEBVIEW2_LOADER ${CROSS_DEPS_DIR}/webview2/WebView2Loader.dll)

# The resources are UTF-8 (the product name is Chinese).
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

# Unicode Win32 for Windows 10 and later, in the backend and its tests alike.
add_compile_definitions(UNICODE _UNICODE WINVER=0x0A00 _WIN32_WINNT=0x0A00 NOMINMAX)
