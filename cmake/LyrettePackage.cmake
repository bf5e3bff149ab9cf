# `make package`: a Debian package of the installed tree (CPack's DEB generator), under
# build/package/. Its dependencies are computed when it is made: dpkg-shlibdeps names the
# packages of the libraries the program links, and package_config.cmake those of what it loads
# at run time, which no linker sees (QML modules, libraries opened at first use, Qt plugins).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lyrette)
set(CPACK_PACKAGE_VENDOR Lyrette)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped, as Debian ships programs: crash reports then name functions through the exported
# symbols (the program exports them all), without their lines.
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)
# The summary and the long description are the AppStream metadata's, written at build time and
# read by package_config.cmake.in.
set(LYRETTE_PACKAGE_DESCRIPTION ${PROJECT_BINARY_DIR}/app/desktop/share/description.txt)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LYRETTE_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lyrette <${LYRETTE_SUPPORT_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${LYRETTE_SITE_HOST})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

find_program(LYRETTE_QMLIMPORTSCANNER qmlimportscanner
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} NO_DEFAULT_PATH)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package_config.cmake)
get_property(LYRETTE_OPENED_LIBRARIES GLOBAL PROPERTY LYRETTE_OPENED_LIBRARIES)
# The Qt plugins the program loads, relative to Qt's plugin folder: X11 and its OpenGL (GLX, or
# EGL where GLX is missing), JPEG pictures, typing through compose sequences and input methods,
# and TLS for every HTTPS request. Their packages are depended on wherever Debian ships them;
# package_root_test checks what the installed program loads against the package.
set(LYRETTE_QT_PLUGINS
  platforms/libqxcb.so
  xcbglintegrations/libqxcb-glx-integration.so xcbglintegrations/libqxcb-egl-integration.so
  imageformats/libqjpeg.so
  platforminputcontexts/libcomposeplatforminputcontextplugin.so
  platforminputcontexts/libibusplatforminputcontextplugin.so
  tls/libqopensslbackend.so)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package_config.cmake.in
               ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
include(CPack)
