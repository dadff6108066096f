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

# web_test(NAME SCRIPT [ARG]): web.NAME runs tests/web/SCRIPT.test.js
# under node with ARG, given each browser's path.
function(web_test name script)
  add_test(NAME web.${name}
    COMMAND ${VELLARNO_CLEAN_ENV} ${VELLARNO_PROGRAM_node} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web/${script}.test.js ${ARGN})
  set_tests_properties(web.${name} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "NODE_PATH=${web_node_modules};VELLARNO_PAGE_DIR=${CMAKE_BINARY_DIR}/page;VELLARNO_CHROMIUM=${VELLARNO_PROGRAM_chromium};VELLARNO_FIREFOX=${VELLARNO_PROGRAM_firefox_esr}")
endfunction()

foreach(name look rate input freeze file)
  web_test(${name} ${name})
endforeach()

# The page on phones and a HiDPI desktop, in each browser.
foreach(browser chromium firefox)
  web_test(fit.${browser} fit ${browser})
endforeach()

# A page left in the background, in a headed Chromium on a private Xvfb:
# hidden behind another tab, and hidden then frozen. Each waits 20 s.
foreach(how hidden frozen)
  web_test(away.${how} away ${how})
endforeach()
