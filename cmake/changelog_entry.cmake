# A version is packaged and released only once the Debian changelog's top
# entry is for it. packaging.cmake includes this; on its own,
#   cmake -DCHANGELOG=packaging/debian/changelog -DVERSION=1.0.0 -P cmake/changelog_entry.cmake
# checks the same.
function(vortano_require_changelog_entry changelog version)
  file(STRINGS ${changelog} head LIMIT_COUNT 1)
  string(REPLACE "." "\\." version_pattern ${version})
  if(NOT head MATCHES "^vortano \\(${version_pattern}\\) ")
    message(FATAL_ERROR "${changelog} has no entry for ${version} at its top: "
                        "add one (dch -v ${version}) before packaging or releasing it")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vortano_require_changelog_entry(${CHANGELOG} ${VERSION})
endif()
