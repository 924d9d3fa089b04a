# The browser build (Emscripten: WebAssembly and WebGL 2): the same layers and
# the same game host as the desktop build, with the browser's host platform and
# main loop. The libraries come from Debian's source packages, built by
# tools/web/build_deps.sh into BERM_WEB_DEPS (./x web does both).
set(BERM_WEB_DEPS "" CACHE PATH "Folder with the libraries built for the browser")
if(NOT BERM_WEB_DEPS OR NOT EXISTS ${BERM_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "BERM_WEB_DEPS must name the folder tools/web/build_deps.sh filled")
endif()
set(web_dir ${CMAKE_SOURCE_DIR}/src/app/web)

# The OpenGL header the renderer includes is WebGL 2's here, and the C++20
# coroutine header comes from Emscripten's experimental one; both come first.
include_directories(BEFORE ${web_dir}/gl ${web_dir}/compat)
include_directories(${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
include_directories(SYSTEM ${BERM_WEB_DEPS}/include ${BERM_WEB_DEPS}/include/bullet
  ${BERM_WEB_DEPS}/include/SDL2 ${BERM_WEB_DEPS}/include/imgui)
add_compile_definitions(FMT_HEADER_ONLY)
# Exceptions are caught by the runtime (a behaviour that throws is logged).
# The timed sequences' coroutines hand over to one another by tail calls
# (WebAssembly's tail-call feature: Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-fexceptions -mtail-call)
# The compiler finds the coroutine library under std::experimental (see compat/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(berm_web_sources out)
  set(found_all "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND found_all ${found})
  endforeach()
  set(${out} ${found_all} PARENT_SCOPE)
endfunction()

berm_web_sources(platform_sources src/platform)
berm_web_sources(game_sources src/race src/bike src/opponents src/progression src/screens src/ads
  src/analytics)
berm_web_sources(content_sources content)
berm_web_sources(app_sources src/app)
# Only the game itself: not the command-line tools, the simulator or the desktop's own host.
list(FILTER app_sources EXCLUDE REGEX "/src/app/simulator/")
list(FILTER app_sources EXCLUDE REGEX
  "/src/app/(main|play_options|prefs_command|simulate_command|screenshot_command|window_play|headless_play|window_size|desktop_platform)\\.cpp$")

add_library(berm_platform STATIC ${platform_sources})
add_library(berm_game STATIC ${game_sources})
add_library(berm_content STATIC ${content_sources})
add_executable(berm ${app_sources})
set_target_properties(berm PROPERTIES SUFFIX ".js")

set(web_libs ${BERM_WEB_DEPS}/lib/libimgui.a ${BERM_WEB_DEPS}/lib/libSDL2_mixer.a
  ${BERM_WEB_DEPS}/lib/libSDL2.a ${BERM_WEB_DEPS}/lib/libBulletDynamics.a
  ${BERM_WEB_DEPS}/lib/libBulletCollision.a ${BERM_WEB_DEPS}/lib/libLinearMath.a
  ${BERM_WEB_DEPS}/lib/libsqlite3.a)
target_link_libraries(berm PRIVATE berm_content berm_game berm_platform ${web_libs})

# The data package: the tracks, the ad settings and the UI's font, at the
# paths the game reads them from.
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# The bolder face of buttons, titles and big numbers.
set(display_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(GLOB track_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tracks/*.json)
set(preload "")
foreach(f ${track_files})
  get_filename_component(name ${f} NAME)
  list(APPEND preload "SHELL:--preload-file ${f}@/content/tracks/${name}")
endforeach()
list(APPEND preload
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/ad_settings.json@/content/ad_settings.json"
  "SHELL:--preload-file ${font}@${font}"
  "SHELL:--preload-file ${display_font}@${display_font}")

target_link_options(berm PRIVATE
  -fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -mtail-call
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_berm_status']"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']"
  "SHELL:--js-library ${web_dir}/page/berm_library.js"
  "SHELL:--pre-js ${web_dir}/page/berm_pre.js"
  ${preload})
set_property(TARGET berm APPEND PROPERTY LINK_DEPENDS ${web_dir}/page/berm_pre.js
  ${web_dir}/page/berm_library.js ${track_files})

# The page next to the game.
add_custom_command(TARGET berm POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/page/index.html $<TARGET_FILE_DIR:berm>/index.html)
