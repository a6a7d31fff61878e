# Read by cpack before it makes packages (CPACK_PROJECT_CONFIG_FILE): refuses packages that
# would break Debian's rules.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR
      "Debian packages install into /usr, but this build is configured for "
      "'${CPACK_PACKAGING_INSTALL_PREFIX}': configure with -DCMAKE_INSTALL_PREFIX=/usr "
      "(scripts/package.sh does)")
  endif()

  if(CPACK_GLINTKIT_UNPACKAGED)
    message(FATAL_ERROR
      "Files are installed with components that no package takes: ${CPACK_GLINTKIT_UNPACKAGED} "
      "(see cmake/GlintkitDebian.cmake)")
  endif()

  # The newest changelog entry must be this version: "glintkit (<version>-<release>) ...".
  file(STRINGS "${CPACK_GLINTKIT_CHANGELOG}" glintkit_changelog_top LIMIT_COUNT 1)
  set(glintkit_version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  if(NOT glintkit_changelog_top MATCHES "^glintkit \\(([^)]*)\\) ")
    message(FATAL_ERROR "${CPACK_GLINTKIT_CHANGELOG}: the first line is not a changelog entry")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL glintkit_version)
    message(FATAL_ERROR
      "${CPACK_GLINTKIT_CHANGELOG}: the newest entry is for ${CMAKE_MATCH_1}, the packages are "
      "${glintkit_version}: add an entry for this version")
  endif()
endif()
