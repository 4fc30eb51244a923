# `cpack -G DEB` from a Release build: a Debian package of what `cmake --install`
# puts in place, its library dependencies computed by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME zanvero)
set(CPACK_PACKAGE_VENDOR "The Zanvero developers")
set(CPACK_PACKAGE_CONTACT "The Zanvero developers <zanvero@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch renamer for photographs")
set(CPACK_PACKAGE_DESCRIPTION
    "Zanvero gives a batch of photographs new names that follow one numbered\n\
pattern (prefix, separator, EXIF date stamp, sequence number), with a preview\n\
of the new names, renaming in place or copying into an output folder, and an\n\
error log for every refusal and failure.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time without linking it: the window system's
# platform plugin, the MIME database behind the type names, the picture
# decoders for TIFF and WebP, and the opener of the manual and the output folder.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, xdg-utils")

include(CPack)
