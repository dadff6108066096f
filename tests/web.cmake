# The page in headless Chromium (and Firefox: web.fit.firefox), driven by
# puppeteer-core from node on the host: served by `python3 -m http.server` from page/ of the build directory
# (as the README tells visitors), looked
# at, timed and pressed. Each test runs its own server and browser, so they
# run in parallel. tools/web installs puppeteer-core, as pinned by
# tests/web/package-lock.json, into npm/ of the build directory.

set(web_node_modules ${CMAKE_BINARY_DIR}/npm/node_modules)
if(EXISTS ${web_node_modules}/puppeteer-core/package.json)
  set(VELLARNO_WEB_PUPPETEER_CORE ON)
endif()
vellarno_tests_need(web ALSO "(and puppeteer-core from npm)" FOUND VELLARNO_WEB_PUPPETEER_CORE)
if(NOT web_TESTS)
  return()
endif()

foreach(name look rate input freeze file)
  add_test(NAME web.${name}
    COMMAND ${VELLARNO_CLEAN_ENV} ${VELLARNO_PROGRAM_node} ${CMAKE_CURRENT_LIST_DIR}/web/${name}.test.js)
  set_tests_properties(web.${name} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "NODE_PATH=${web_node_modules};VELLARNO_PAGE_DIR=${CMAKE_BINARY_DIR}/page;VELLARNO_CHROMIUM=${VELLARNO_PROGRAM_chromium}")
endforeach()

# The page on phones and a HiDPI desktop, in each browser.
foreach(browser chromium firefox)
  add_test(NAME web.fit.${browser}
    COMMAND ${VELLARNO_CLEAN_ENV} ${VELLARNO_PROGRAM_node} ${CMAKE_CURRENT_LIST_DIR}/web/fit.test.js ${browser})
  set_tests_properties(web.fit.${browser} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "NODE_PATH=${web_node_modules};VELLARNO_PAGE_DIR=${CMAKE_BINARY_DIR}/page;VELLARNO_CHROMIUM=${VELLARNO_PROGRAM_chromium};VELLARNO_FIREFOX=${VELLARNO_PROGRAM_firefox_esr}")
endforeach()

# A page left in the background, in a headed Chromium on a private Xvfb:
# hidden behind another tab, and hidden then frozen. Each waits 20 s.
foreach(how hidden frozen)
  add_test(NAME web.away.${how}
    COMMAND ${VELLARNO_CLEAN_ENV} ${VELLARNO_PROGRAM_node} ${CMAKE_CURRENT_LIST_DIR}/web/away.test.js ${how})
  set_tests_properties(web.away.${how} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "NODE_PATH=${web_node_modules};VELLARNO_PAGE_DIR=${CMAKE_BINARY_DIR}/page;VELLARNO_CHROMIUM=${VELLARNO_PROGRAM_chromium}")
endforeach()
