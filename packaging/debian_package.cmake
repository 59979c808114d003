# The Debian package (`cpack -G DEB` in the build folder, or the `package`
# target): everything `cmake --install` puts under /usr, its dependencies
# computed by dpkg-shlibdeps from the programs' libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME inkpress)
set(CPACK_PACKAGE_VENDOR "The Inkpress developers")
set(CPACK_PACKAGE_CONTACT "The Inkpress developers <developers@inkpress.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# PDF export prints through a headless browser when one is installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS chromium)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Markdown editor with a live preview")
# The summary is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Inkpress edits Markdown documents as source, beside their rendered preview,
or in a rich view, and keeps them as plain Markdown on disk. It searches and
replaces across a folder, exports to HTML, PDF, Word, PowerPoint and Excel,
imports Office files, and keeps unsaved text across a crash.")
include(CPack)
