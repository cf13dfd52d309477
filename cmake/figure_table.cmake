# The figure table, generated at configure time from its data file
# (calculator/figures.txt, which says what each field is): the calculator's
# C++ header, and the page's columns as a JavaScript module. A line of the
# file that is neither a comment nor a well-formed row, or a row out of its
# kind's place (the screen's figures, then the sweep's, then its marks),
# stops the configure.
function(vortano_figure_table source header script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines ENCODING UTF-8)
  set(label_chars "([ !#-:<-Z^-~]|\\\\x[0-9A-Fa-f][0-9A-Fa-f])*")
  set(words "[^\"\\\\]*")
  set(screen "")
  set(own "")
  set(marks "")
  set(row_figures "")
  set(columns "")
  set(screen_count 0)
  set(own_count 0)
  set(mark_count 0)
  set(place 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(#.*)?$")
      continue()
    endif()
    if(NOT line MATCHES "^(line|highlighted|sweep|mark) ([a-z_0-9]+) ([a-z_0-9]+) ([^ \"]+) \"(${label_chars})\" \"(${words})\" \"(${words})\"( once)?$")
      message(FATAL_ERROR "${source}: not a row of the figure table: ${line}")
    endif()
    set(kind ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(formula ${CMAKE_MATCH_3})
    set(unit ${CMAKE_MATCH_4})
    set(label "${CMAKE_MATCH_5}")
    set(italian "${CMAKE_MATCH_7}")
    set(english "${CMAKE_MATCH_8}")
    set(once ${CMAKE_MATCH_9})
    if(unit STREQUAL "-")
      set(unit "")
    endif()
    if(kind MATCHES "line|highlighted")
      set(kind_place 0)
    elseif(kind STREQUAL "sweep")
      set(kind_place 1)
    else()
      set(kind_place 2)
    endif()
    if(kind_place LESS place)
      message(FATAL_ERROR "${source}: a ${kind} row after the rows of a later kind: ${line}")
    endif()
    set(place ${kind_place})
    if(NOT kind_place EQUAL 0 AND (NOT label STREQUAL "" OR once))
      message(FATAL_ERROR "${source}: the sweep's own rows have no label and are not once: ${line}")
    endif()
    # An escape ends its literal, so that a hexadecimal digit after it stays
    # a character of its own.
    string(REGEX REPLACE "(\\\\x[0-9A-Fa-f][0-9A-Fa-f])" "\\1\" \"" label "${label}")
    if(kind_place EQUAL 0)
      set(highlighted false)
      if(kind STREQUAL "highlighted")
        set(highlighted true)
      endif()
      set(computed_once false)
      if(once)
        set(computed_once true)
      endif()
      string(APPEND screen "    ScreenFigure{\"${name}\", \"${unit}\", \"${label}\", ${formula},\n"
                           "                 &LoopResults::${name}, ${highlighted}, ${computed_once}},\n")
      string(APPEND row_figures "    RowFigure{\"${name}\", &LoopResults::${name}, nullptr},\n")
      math(EXPR screen_count "${screen_count} + 1")
    elseif(kind_place EQUAL 1)
      string(APPEND own "    SweepFigure{\"${name}\", \"${unit}\", ${formula}, &SweepRow::${name}},\n")
      string(APPEND row_figures "    RowFigure{\"${name}\", nullptr, &SweepRow::${name}},\n")
      math(EXPR own_count "${own_count} + 1")
    else()
      string(APPEND marks "    SweepMark{\"${name}\", ${formula}, &SweepRow::${name}},\n")
      math(EXPR mark_count "${mark_count} + 1")
    endif()
    string(APPEND columns "  { key: \"${name}\", it: \"${italian}\", en: \"${english}\", unit: \"${unit}\" },\n")
  endforeach()
  math(EXPR row_count "${screen_count} + ${own_count}")
  file(CONFIGURE OUTPUT ${header} @ONLY CONTENT [=[
// Generated from calculator/figures.txt at configure time: edit that file,
// not this one.
#pragma once

#include <array>

#include "calculator/figure_kinds.h"
#include "calculator/loop_formulas.h"
#include "calculator/sweep_figures.h"

namespace vortano {

// The results screen's figures, in the order computed and printed.
inline constexpr std::array<ScreenFigure, @screen_count@> screen_figures{{
@screen@}};

// The sweep's own figures, computed after the screen's, in that order.
inline constexpr std::array<SweepFigure, @own_count@> sweep_figures{{
@own@}};

// The sweep's marks, after its figures.
inline constexpr std::array<SweepMark, @mark_count@> sweep_marks{{
@marks@}};

// Every figure of a sweep row, in the order of its columns.
inline constexpr std::array<RowFigure, @row_count@> row_figures{{
@row_figures@}};

}  // namespace vortano
]=])
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [=[
// Generated from calculator/figures.txt at configure time: edit that file,
// not this one. The columns of the sweep's figures and marks, by the
// sweep's names, with the page's headers and units.
export const FIGURE_COLUMNS = [
@columns@];
]=])
endfunction()
