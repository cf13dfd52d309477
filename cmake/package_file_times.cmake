# Run by cpack before it packs (CPACK_PRE_BUILD_SCRIPTS): every staged file
# and folder dated SOURCE_DATE_EPOCH, so that a package holds the same times
# whatever times the files had in the tree it was built from.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
