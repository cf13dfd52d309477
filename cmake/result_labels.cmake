# The C++ header of the results screen's labels, generated at configure time
# from their data file, which the end-to-end tests read as well. A line of the
# file that is neither a comment nor a well-formed label stops the configure.
function(vortano_result_labels source header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines ENCODING UTF-8)
  set(entries "")
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(#.*)?$")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z_]+) \"(([ !#-:<-Z^-~]|\\\\x[0-9A-Fa-f][0-9A-Fa-f])*)\"$")
      message(FATAL_ERROR "${source}: not a name and a quoted label: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    # An escape ends its literal, so that a hexadecimal digit after it stays
    # a character of its own.
    string(REGEX REPLACE "(\\\\x[0-9A-Fa-f][0-9A-Fa-f])" "\\1\" \"" text "${CMAKE_MATCH_2}")
    string(APPEND entries "    ResultLabel{\"${name}\", \"${text}\"},\n")
    math(EXPR count "${count} + 1")
  endforeach()
  file(CONFIGURE OUTPUT ${header} @ONLY CONTENT [=[
// Generated from calculator/result_labels.txt at configure time: edit that
// file, not this one.
#pragma once

#include <array>
#include <string_view>

namespace vortano {

struct ResultLabel {
  std::string_view name;  // the sweep's column of the figure
  std::string_view text;  // code page 437 bytes, blanks included
};

// The results screen's figure lines, in the order printed.
inline constexpr std::array<ResultLabel, @count@> result_labels{
@entries@};

}  // namespace vortano
]=])
endfunction()
