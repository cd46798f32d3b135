# The browser build (GLIM_WEB, set by cmake/WebToolchain.cmake): only the game, as
# glimmora.html with its .js, .wasm and .data in the build folder. The data is the native build's output:
# the archive and the files beside the program, preloaded at the root of the page's file
# system, which is where SDL puts the program folder in a browser.
set(GLIM_WEB_DATA "${PROJECT_SOURCE_DIR}/build/bin" CACHE PATH "Folder with game.zxc and the files beside the program")

foreach(name IN ITEMS game.zxc AddLogo.xml Demo.dat DemoB.dat DemoP.dat GameParams.xml ReadMe.html options.cfg lng)
  if(NOT EXISTS ${GLIM_WEB_DATA}/${name})
    message(FATAL_ERROR "${GLIM_WEB_DATA}/${name} is missing: build the native game first (make build)")
  endif()
  list(APPEND _glim_web_preload "SHELL:--preload-file ${GLIM_WEB_DATA}/${name}@/${name}")
  list(APPEND _glim_web_data ${GLIM_WEB_DATA}/${name})
endforeach()

# SDL's sound calls these two JS helpers of emscripten's, which a link only brings in when
# asked (their names start with a dollar sign, which a list file keeps away from the shell).
set(_glim_web_js_funcs ${CMAKE_BINARY_DIR}/web-js-functions.json)
file(WRITE ${_glim_web_js_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

set(_glim_web_page ${PROJECT_SOURCE_DIR}/web/glimmora-shell.html)
set(_glim_web_js ${PROJECT_SOURCE_DIR}/platform/WebPage.js)
# The page and its files straight in the build folder, which make web-serve serves.
set_target_properties(glimmora PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(glimmora PRIVATE
  # The archive alone is 19 MB; the heap grows past what a day needs instead of failing.
  -sINITIAL_MEMORY=128MB
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  # Debian's emcc hands the HTML minifier its options wrongly; the page is small anyway.
  -sMINIFY_HTML=0
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_glim_web_js_funcs}
  -lidbfs.js
  # The browser test looks into the page's file system.
  -sEXPORTED_RUNTIME_METHODS=FS
  --shell-file ${_glim_web_page}
  --pre-js ${_glim_web_js}
  ${_glim_web_preload})
set_property(TARGET glimmora APPEND PROPERTY LINK_DEPENDS ${_glim_web_page} ${_glim_web_js} ${_glim_web_data})
