# The licences of the libraries the application links, copied at configure time from the
# Debian packages' own copyright files into the resources at ":/assets/licenses/".
# Each row: the name shown | the package whose copyright file is taken | the linked libraries
# (file names up to ".so") the licence covers; a header-only library covers none.
set(lyrette_library_licenses
  "elfutils|libdw1|libdw"
  "ICU|libicu72|libicuuc libicui18n"
  "libjpeg-turbo|libjpeg62-turbo|libjpeg"
  "libqrencode|libqrencode4|libqrencode"
  "nlohmann_json|nlohmann-json3-dev|"
  "OpenSSL|libssl3|libcrypto libssl"
  "QCoro|libqcoro6core0|libQCoro6Core libQCoro6Network libQCoro6Qml"
  "Qt Base|libqt6core6|libQt6Core libQt6Gui libQt6Network libQt6DBus libQt6Concurrent"
  "Qt Declarative|libqt6qml6|libQt6Qml libQt6Quick libQt6QmlModels"
  "QtKeychain|libqt6keychain1|libqt6keychain"
  "SQLite|libsqlite3-0|libsqlite3")

set(licenses_dir ${CMAKE_CURRENT_BINARY_DIR}/licenses)
set(licenses_index "")
set(licenses_files ${licenses_dir}/index.txt)
foreach(row IN LISTS lyrette_library_licenses)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 package)
  list(GET fields 2 libraries)
  set(copyright /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${copyright})
    message(FATAL_ERROR "The licence of ${name} is missing: ${copyright} (scripts/install-deps.sh)")
  endif()
  # The copyright format writes an empty line of a licence text as " .": the page wants it empty.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyright})
  file(READ ${copyright} text)
  foreach(pass 1 2)
    string(REPLACE "\n .\n" "\n\n" text "${text}")
  endforeach()
  set(copied "")
  if(EXISTS ${licenses_dir}/${package}.txt)
    file(READ ${licenses_dir}/${package}.txt copied)
  endif()
  if(NOT copied STREQUAL text)
    file(WRITE ${licenses_dir}/${package}.txt "${text}")
  endif()
  list(APPEND licenses_files ${licenses_dir}/${package}.txt)
  string(APPEND licenses_index "${name}\t${package}.txt\t${libraries}\n")
endforeach()
file(CONFIGURE OUTPUT ${licenses_dir}/index.txt CONTENT "${licenses_index}")

# Stored as they are: the licence page reads every text at each visit, and unpacking them took
# longer than building the page.
qt_add_resources(lyrette_app_core lyrette_library_licenses
  PREFIX "/assets/licenses"
  OPTIONS --no-compress
  BASE ${licenses_dir}
  FILES ${licenses_files})
