# The RPM of the x86-64 build, for Fedora, openSUSE and the like: the same
# files as the .deb, its dependencies found by rpm itself from the program's
# libraries, its changelog made from the Debian one.
set(CPACK_RPM_PACKAGE_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_ARCHITECTURE x86_64)
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
set(vortano_rpm_file_name
    ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_RPM_PACKAGE_RELEASE}.${CPACK_RPM_PACKAGE_ARCHITECTURE}.rpm)
set(CPACK_RPM_FILE_NAME ${vortano_rpm_file_name})
# The man page's folders belong to the system, as /usr/bin does.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    ${CMAKE_INSTALL_FULL_MANDIR} ${CMAKE_INSTALL_FULL_MANDIR}/man1)
set(CPACK_RPM_USER_FILELIST
    "%doc ${CMAKE_INSTALL_FULL_DOCDIR}/README.md"
    "%doc ${CMAKE_INSTALL_FULL_DOCDIR}/changelog.gz"
    "%license ${CMAKE_INSTALL_FULL_DOCDIR}/copyright")
foreach(file IN LISTS vortano_readme_links)
  list(APPEND CPACK_RPM_USER_FILELIST "%doc ${CMAKE_INSTALL_FULL_DOCDIR}/${file}")
endforeach()
# The same package from build to build: its build time from
# SOURCE_DATE_EPOCH, no file newer than that, no build machine's name.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost vortano
%define packager ${VORTANO_PACKAGE_MAINTAINER}")

# %changelog: each entry of the Debian changelog, newest first, as
#   * Mon Dec 21 2026 Maintainer <address> - VERSION-RELEASE
#   - change
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog debian_changelog)
set(rpm_changelog "")
set(entry_changes "")
foreach(line IN LISTS debian_changelog)
  if(line MATCHES "^vortano \\(([^)]+)\\)")
    set(entry_version ${CMAKE_MATCH_1})
    set(entry_changes "")
  elseif(line MATCHES "^  \\* (.*)")
    string(APPEND entry_changes "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)")
    string(APPEND entry_changes "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ -- (.+)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(entry_date "${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5}")
    string(APPEND rpm_changelog
           "* ${entry_date} ${CMAKE_MATCH_1} - ${entry_version}-${CPACK_RPM_PACKAGE_RELEASE}\n"
           "${entry_changes}\n")
  endif()
endforeach()
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm_changelog)
file(WRITE ${CPACK_RPM_CHANGELOG_FILE} ${rpm_changelog})
