# Installing and packaging: `cmake --install` puts the program, its man page,
# the README and the licence under the prefix; CPack makes the Debian package
# from the same rules, in Debian's layout when VORTANO_DEB_PACKAGE is on.
include(GNUInstallDirs)

option(VORTANO_DEB_PACKAGE
  "Install in the Debian package's layout and test the package (make package)" OFF)

install(TARGETS vortano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(NOT VORTANO_DEB_PACKAGE)
  install(FILES doc/vortano.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

# Debian's layout: the man page and the changelog compressed (gzip -n keeps
# the package the same from build to build), the licence in the copyright
# file of the machine-readable format.
file(STRINGS packaging/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^vortano \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortano)
set(CPACK_PACKAGE_VENDOR "the vortano developers")
set(CPACK_PACKAGE_CONTACT ${VORTANO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "magnetic loop antenna calculator for the text console")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
vortano computes the main figures of a magnetic loop antenna made of copper
from its conductor's length and diameter, the frequency, the transmitter
power and the loop's shape: radiation and loss resistance, efficiency,
inductance, reactance, Q, bandwidth, the RF voltage across the tuning
capacitor and the tuning capacitance. Its Italian screens, keys and digits
are those of the PC text console, drawn in a Unix terminal. With its
standard streams redirected it also runs in scripts.]])
execute_process(COMMAND dpkg --print-architecture
  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The package as a user gets it: its contents unpacked into a root of their
# own, and the program found there computing the worked example. `make
# package` runs it once the package is built.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
enable_testing()
add_test(NAME packaged_program
  COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/tests/e2e/packaged_program.py
          ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb
          ${PROJECT_SOURCE_DIR}/tests/e2e)
set_tests_properties(packaged_program PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 60)
