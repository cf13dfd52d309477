# Installing and packaging: `cmake --install` puts the program, its man page,
# the README with its pictures and the licence under the prefix; CPack makes
# the Debian package (and on x86-64 the RPM) from the same rules, in Debian's
# layout when VORTANO_DEB_PACKAGE is on.
include(GNUInstallDirs)

option(VORTANO_DEB_PACKAGE
  "Install in the Debian package's layout and test the package (make package)" OFF)

install(TARGETS vortano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The README with what it links to, in the same places relative to it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(vortano_readme_links doc/DEVELOPING.md doc/entry-screen.svg doc/results-screen.svg
    doc/validation.svg doc/web-page.png)
install(FILES ${vortano_readme_links} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

if(NOT VORTANO_DEB_PACKAGE)
  install(FILES doc/vortano.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

# Debian's layout: the man page and the changelog compressed (gzip -n keeps
# the package the same from build to build), the licence in the copyright
# file of the machine-readable format.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/debian/changelog)
include(cmake/changelog_entry.cmake)
vortano_require_changelog_entry(packaging/debian/changelog ${PROJECT_VERSION})
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
set(compressed_man_page ${debian_dir}/vortano.1.gz)
set(compressed_changelog ${debian_dir}/changelog.gz)
add_custom_command(OUTPUT ${compressed_man_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_dir}
  COMMAND ${GZIP_EXECUTABLE} -9nc ${PROJECT_SOURCE_DIR}/doc/vortano.1 > ${compressed_man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/vortano.1 VERBATIM)
add_custom_command(OUTPUT ${compressed_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_dir}
  COMMAND ${GZIP_EXECUTABLE} -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
          > ${compressed_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(debian_files ALL DEPENDS ${compressed_man_page} ${compressed_changelog})

install(FILES ${compressed_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/debian/copyright ${compressed_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(VORTANO_PACKAGE_MAINTAINER "The vortano developers <vortano@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

# The Debian architecture the program is built for: the cross build's
# target, or this machine's.
execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
  OUTPUT_VARIABLE vortano_deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)

# A .deb for every architecture; on x86-64 an RPM as well, of the same
# program and files.
set(vortano_package_formats DEB)
if(vortano_deb_architecture STREQUAL "amd64")
  list(APPEND vortano_package_formats RPM)
endif()
set(CPACK_GENERATOR ${vortano_package_formats})
set(CPACK_PACKAGE_NAME vortano)
set(CPACK_PACKAGE_VENDOR "the vortano developers")
set(CPACK_PACKAGE_CONTACT ${VORTANO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "magnetic loop antenna calculator for the text console")
set(CPACK_PACKAGE_DESCRIPTION [[
vortano computes the main figures of a magnetic loop antenna made of copper
from its conductor's length and diameter, the frequency, the transmitter
power and the loop's shape: radiation and loss resistance, efficiency,
inductance, reactance, Q, bandwidth, the RF voltage across the tuning
capacitor and the tuning capacitance. Its Italian screens, keys and digits
are those of the PC text console, drawn in a Unix terminal. With its
standard streams redirected it also runs in scripts.]])
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${vortano_deb_architecture})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The NEC-2 engine runs nec2c when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS nec2c)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# dpkg-shlibdeps finds the libraries of the architecture the package is
# for, with that architecture's tools (set when cpack runs).
set(vortano_cpack_settings ${PROJECT_BINARY_DIR}/cpack_settings.cmake)
file(WRITE ${vortano_cpack_settings} "set(ENV{DEB_HOST_ARCH} ${vortano_deb_architecture})\n")
set(CPACK_PROJECT_CONFIG_FILE ${vortano_cpack_settings})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_file_times.cmake)
include(cmake/rpm_package.cmake)
include(CPack)

# The packages as a user gets them: each one's contents unpacked into a root
# of its own, and the program found there run on every golden case (under
# the emulator in a cross build). `make package` runs them once the
# packages are built.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
enable_testing()
set(vortano_packages
    ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${vortano_deb_architecture}.deb)
if(RPM IN_LIST vortano_package_formats)
  list(APPEND vortano_packages ${PROJECT_BINARY_DIR}/${vortano_rpm_file_name})
endif()
foreach(package IN LISTS vortano_packages)
  get_filename_component(format ${package} LAST_EXT)
  string(SUBSTRING ${format} 1 -1 format)
  add_test(NAME packaged_program.${format}
    COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/tests/e2e/packaged_program.py
            ${package} ${PROJECT_SOURCE_DIR}/tests/e2e ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(packaged_program.${format} PROPERTIES
    LABELS package SKIP_RETURN_CODE 77 TIMEOUT 600)
endforeach()

# The Debian package installed and removed with dpkg as a user does it, in
# a throwaway root without network (as root; skipped otherwise).
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME installed_package
    COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/tests/e2e/installed_package.py
            ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${vortano_deb_architecture}.deb
            ${PROJECT_SOURCE_DIR}/tests/e2e)
  set_tests_properties(installed_package PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 300)

  # The changelog's check, as a release meets it (once, in the native
  # build): the project's version passes, a version without an entry stops
  # with the message.
  set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  set(changelog_check ${PROJECT_SOURCE_DIR}/cmake/changelog_entry.cmake)
  add_test(NAME changelog_entry.present COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${changelog}
           -DVERSION=${PROJECT_VERSION} -P ${changelog_check})
  add_test(NAME changelog_entry.missing COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${changelog}
           -DVERSION=${PROJECT_VERSION}.1 -P ${changelog_check})
  set_tests_properties(changelog_entry.missing PROPERTIES
    PASS_REGULAR_EXPRESSION "no[ \n]+entry[ \n]+for[ \n]+${PROJECT_VERSION}\\.1[ \n]+at[ \n]+its[ \n]+top")
  set_tests_properties(changelog_entry.present changelog_entry.missing PROPERTIES LABELS package)
endif()
