# facts.cmake - the program's own facts, read from src/facts.h at the
# configure for the texts that state them (the manual page, the Windows
# README, the AppStream metadata), each as VELLARNO_<NAME>:
#   VELLARNO_SDL_ERROR_LINE, VELLARNO_BAD_FORMAT_LINE,
#   VELLARNO_MODE_ERROR_LINE, VELLARNO_CAPTION  the strings, exactly
#   VELLARNO_FRAME_MS                           the frame interval in ms
#   VELLARNO_FRAMES_PER_SECOND                  1000 / FRAME_MS, to a tenth
# A change to the header configures again.
set(_facts_h ${CMAKE_CURRENT_LIST_DIR}/../src/facts.h)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_facts_h})
file(STRINGS ${_facts_h} _facts REGEX "^(#define [A-Z_]+ \"|enum { [A-Z_]+ = [0-9]+ };$)")
foreach(_name SDL_ERROR_LINE BAD_FORMAT_LINE MODE_ERROR_LINE CAPTION FRAME_MS)
  set(_value)
  foreach(_line IN LISTS _facts)
    # One MATCHES an if(): a second, failing, would clear CMAKE_MATCH_1.
    if(_line MATCHES "^#define ${_name} \"(.*)\"$")
      set(_value "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^enum { ${_name} = ([0-9]+) };$")
      set(_value "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if("${_value}" STREQUAL "")
    message(FATAL_ERROR "src/facts.h defines no ${_name}")
  endif()
  set(VELLARNO_${_name} "${_value}")
endforeach()
math(EXPR _tenths "10000 / ${VELLARNO_FRAME_MS}")
string(REGEX REPLACE "([0-9])$" ".\\1" VELLARNO_FRAMES_PER_SECOND "${_tenths}")
string(REGEX REPLACE "\\.0$" "" VELLARNO_FRAMES_PER_SECOND "${VELLARNO_FRAMES_PER_SECOND}")
