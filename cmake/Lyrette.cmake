# Small helpers so that adding a package, a QML module or a test is a few lines.

# ccache keyed on paths relative to the source tree, so that a clone in another folder (CI's)
# reuses what a session compiled; precompiled headers are cached too (sloppiness below).
# A sanitizer build goes without: its tree is rebuilt incrementally, and its large objects would
# push the main build's entries, the ones a clone reuses, out of the cache.
function(lyrette_use_ccache)
  if(LYRETTE_SANITIZE)
    return()
  endif()
  find_program(LYRETTE_CCACHE ccache)
  # The build folder order check sets the folder that holds both its source link and its build.
  set(LYRETTE_CCACHE_BASEDIR ${PROJECT_SOURCE_DIR} CACHE PATH
      "The folder ccache writes paths relative to")
  if(LYRETTE_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${LYRETTE_CCACHE_BASEDIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${LYRETTE_CCACHE}
      PARENT_SCOPE)
  endif()
endfunction()

# lld links our test executables in about half the CPU time of the default linker, and there
# are as many links as tests. The default linker remains where lld is missing.
function(lyrette_use_fast_linker)
  find_program(LYRETTE_LLD ld.lld)
  if(LYRETTE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
  # Every test links the whole app statically; compressed line tables take its build folder
  # from about 8 GB to a third of that, and gdb, libdw and the sanitizers read them as they are.
  add_link_options(-Wl,--compress-debug-sections=zlib)
endfunction()

# Test code is compiled without optimisation: it runs once per test run, and -O2 made its
# compiling a third slower. The code under test keeps the build type's flags. The shared test
# header gets the same flag (gcc refuses a precompiled header built with other optimisation).
function(lyrette_test_code target)
  # Fortified calls need optimisation: gcc warns on every file compiled without.
  target_compile_options(${target} PRIVATE -O0 -U_FORTIFY_SOURCE)
endfunction()

# With LYRETTE_SANITIZE, every target of ours is built and linked with ASan and UBSan; any
# finding ends the process with a failure (UBSan does not carry on after a report). Debian's
# compiler drops its default --as-needed under -fsanitize: it is given back, so that the
# sanitized program links the libraries the shipped one does (the licence check reads them).
function(lyrette_use_sanitizers)
  if(NOT LYRETTE_SANITIZE)
    return()
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -Wl,--as-needed)
endfunction()

# Hardened as Debian builds its packages: a stack protector in every function with a local
# array, libc's checked string and memory calls where the optimiser knows a buffer's size, and
# relocations bound at start and then made read-only. The sanitizers check those calls
# themselves (and fortified ones would bypass their interceptors).
function(lyrette_use_hardening)
  add_compile_options(-fstack-protector-strong)
  if(NOT LYRETTE_SANITIZE)
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro,-z,now)
endfunction()

# Warnings and include roots shared by every target of ours. Two of -Wextra's warnings are off:
# our aggregates give their fields defaults, so leaving fields out of an initialiser is the idiom
# (missing-field-initializers); and gcc treats a coroutine's frame as a class, warning when it
# holds a value of a type from an anonymous namespace in any file that is not the main one, as
# every file of a batch is (subobject-linkage); a frame is private to its coroutine.
function(lyrette_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                                           -Wno-subobject-linkage)
  # The build is warning-free and stays so. The sanitizers' instrumentation makes gcc's flow
  # warnings (maybe-uninitialized, null-dereference) report code that is sound, so a sanitized
  # build only shows them.
  if(NOT LYRETTE_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# Precompiled Qt headers: one small set, built once (by lyrette_pch, beside this file) and
# shared by every library; one per library cost seconds of CPU each. CMake adds -Winvalid-pch,
# so a library whose flags stop matching shows a warning.
function(lyrette_target_pch target)
  if(NOT TARGET lyrette_pch)
    add_library(lyrette_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_carrier.cpp)
    target_link_libraries(lyrette_pch PRIVATE Qt6::Core)
    lyrette_target_defaults(lyrette_pch)
    target_precompile_headers(lyrette_pch PRIVATE
      <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QPointer>
      <memory> <optional> <functional> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM lyrette_pch)
endfunction()

# A test's collected moc file is nearly always empty (tests include their own .moc), yet loading
# the tests' precompiled header costs seconds per file: it is compiled without one.
function(lyrette_moc_without_pch target)
  set_source_files_properties(
    ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Compiling a target's sources in batches parses the shared Qt and library headers once per batch
# instead of once per file, which is most of the compile work. CMake's own unity build writes
# absolute paths into its batch files, which a clone in another folder can't reuse from ccache;
# these batches include their sources relative to the checkout. A file that must stay alone sets
# SKIP_UNITY_BUILD_INCLUSION. -DLYRETTE_UNITY=OFF compiles file by file.
option(LYRETTE_UNITY "Compile each target's sources in batches" ON)
set(LYRETTE_UNITY_BATCH 8 CACHE STRING "Sources per batch of a unity build")

function(lyrette_unity target)
  if(NOT LYRETTE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(members "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    get_source_file_property(alone ${path} SKIP_UNITY_BUILD_INCLUSION)
    # A source listed twice is compiled once.
    if(relative MATCHES "^\\.\\." OR path MATCHES "^${PROJECT_BINARY_DIR}/" OR alone
       OR path IN_LIST members)
      continue()
    endif()
    list(APPEND members ${path})
  endforeach()
  _lyrette_unity_batches(${target} batch ${PROJECT_SOURCE_DIR} "${members}")
  # The QML compiler writes one C++ file per QML file, each in a namespace of its own and each
  # parsing the same private Qt headers: they are batched too, included relative to the batch
  # so the build folder can move.
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
  _lyrette_unity_batches(${target} qml_batch ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity
                         "${sources}")
endfunction()

# Writes files in batches of LYRETTE_UNITY_BATCH, each including its files by their path
# relative to base; a last batch of one file leaves that file compiled on its own.
function(_lyrette_unity_batches target prefix base files)
  set(index 0)
  list(LENGTH files left)
  while(left GREATER 1)
    set(count ${LYRETTE_UNITY_BATCH})
    if(left LESS count)
      set(count ${left})
    endif()
    list(SUBLIST files 0 ${count} paths)
    math(EXPR left "${left} - ${count}")
    if(left GREATER 0)
      list(SUBLIST files ${count} ${left} files)
    endif()
    set(content "// Generated: one batch of ${target}'s sources.\n")
    foreach(path IN LISTS paths)
      file(RELATIVE_PATH relative ${base} ${path})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(batch ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/${prefix}_${index}.cpp)
    # Rewritten only when the list changes, so nothing recompiles on a mere reconfigure.
    file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
    target_sources(${target} PRIVATE ${batch})
    # Still sources of the target (moc scans them), no longer compiled on their own.
    set_source_files_properties(${paths} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR index "${index} + 1")
  endwhile()
endfunction()

# lyrette_library(<target> [QML_URI <uri>] SOURCES ... [QML_FILES ...] [RESOURCES ...]
#                 [SHADERS ...] [LINKS ...])
# A static library of one package or feature; with QML_URI it is also a static QML module
# whose files sit in qrc under the URI path.
# A system library `target` opens at its first use instead of linking it: its soname reaches
# the code as `define`, and the package names the library's package among its dependencies,
# which dpkg-shlibdeps, reading only what is linked, would leave out.
function(lyrette_opened_library target define soname)
  target_compile_definitions(${target} PRIVATE ${define}="${soname}")
  set_property(GLOBAL APPEND PROPERTY LYRETTE_OPENED_LIBRARIES ${soname})
endfunction()

function(lyrette_library target)
  cmake_parse_arguments(ARG "" "QML_URI" "SOURCES;QML_FILES;RESOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  lyrette_target_defaults(${target})
  lyrette_target_pch(${target})
  # Batched once the folder's list file has added all its sources and QML files.
  # (A deferred call's arguments are read when it runs: the name is written in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL lyrette_unity [[${target}]])")
  if(ARG_QML_URI)
    # The generated type registrations include QML types' headers by file name alone.
    set(header_dirs "")
    foreach(source IN LISTS ARG_SOURCES)
      if(source MATCHES "\\.h$")
        get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/${source} DIRECTORY)
        list(APPEND header_dirs ${dir})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES header_dirs)
    target_include_directories(${target} PRIVATE ${header_dirs})
    string(REPLACE "." "/" uri_path ${ARG_QML_URI})
    qt_add_qml_module(${target}
      URI ${ARG_QML_URI}
      VERSION 1.0
      OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
      QML_FILES ${ARG_QML_FILES}
      RESOURCES ${ARG_RESOURCES}
      NO_PLUGIN_OPTIONAL)
  endif()
endfunction()

# Most tests declare no Qt object of their own: moc would scan them and compile an empty file,
# a few seconds per test. A source needs moc when it, or the header of the same name beside it
# (which moc scans with it), declares a Qt object or includes its own .moc file. A source
# generated during the build can't be read yet: its test keeps moc.
function(_lyrette_moc_only_where_needed target)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${path})
      return()
    endif()
    string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
    foreach(file IN ITEMS ${path} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} uses REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \"[^\"]*\\.moc\"")
        if(uses)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# lyrette_test(<name> SUITE unit|quick|gpu|keyring [ALSO_SUITE <suite>] SOURCES ... [LINKS ...]
#              [QTTEST])
# GoogleTest by default (with our event-loop main); QTTEST for QtTest-based tests.
# Each suite runs under its wrapper in scripts/, which sets up what the suite needs; ALSO_SUITE
# runs the same executable under a second wrapper too (as <name without _test>_<suite>_test).
#
# A test executable gathers the tests of one folder and suite, and its sources are compiled as
# one translation unit: every test file costs seconds of loading the shared precompiled header
# and of compiling the same template code again, so a handful of large units is far less work
# than one per file. Within one unit, two files that define the same name fail to compile
# instead of silently sharing one definition. (With -DLYRETTE_UNITY=OFF, file by file.)
function(lyrette_test name)
  cmake_parse_arguments(ARG "QTTEST" "SUITE;ALSO_SUITE" "SOURCES;LINKS" ${ARGN})
  foreach(suite IN ITEMS ${ARG_SUITE} ${ARG_ALSO_SUITE})
    if(NOT suite MATCHES "^(unit|quick|gpu|keyring)$")
      message(FATAL_ERROR "lyrette_test(${name}): unknown suite '${suite}'")
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  lyrette_target_defaults(${name})
  lyrette_test_code(${name})
  _lyrette_moc_only_where_needed(${name} ${ARG_SOURCES})
  list(LENGTH ARG_SOURCES LYRETTE_UNITY_BATCH)
  lyrette_unity(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} lyrette_testing Qt6::Test)
  # GoogleTest, QtTest, QCoro and the JSON library are compiled once for all tests.
  # CMake adds -Winvalid-pch, so a shared header that stops applying shows as a warning.
  target_precompile_headers(${name} REUSE_FROM lyrette_test_pch)
  lyrette_moc_without_pch(${name})
  # GoogleTest's definitions reach QtTest tests too, so that they share the precompiled header.
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  if(NOT ARG_QTTEST)
    target_link_libraries(${name} PRIVATE lyrette_gtest_main)
  endif()
  _lyrette_add_test(${name} ${name} ${ARG_SUITE})
  if(ARG_ALSO_SUITE)
    string(REGEX REPLACE "_test$" "" stem ${name})
    _lyrette_add_test(${stem}_${ARG_ALSO_SUITE}_test ${name} ${ARG_ALSO_SUITE})
  endif()
endfunction()

function(_lyrette_add_test test target suite)
  add_test(NAME ${test}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-${suite}.sh $<TARGET_FILE:${target}>)
  set_tests_properties(${test} PROPERTIES LABELS ${suite} TIMEOUT 600)
  lyrette_suite_needs(${suite} ${target})
endfunction()

# `cmake --build build --target suite_<suite>` builds one suite's tests and what they run, and
# nothing else (a test that is no executable of ours names here what it needs built).
function(lyrette_suite_needs suite)
  if(NOT TARGET suite_${suite})
    add_custom_target(suite_${suite})
  endif()
  add_dependencies(suite_${suite} ${ARGN})
endfunction()

# lyrette_qml_foreign_types(<module target> NAMESPACE <namespace> LIBRARIES <libraries...>)
# A QML module registers the types that libraries below it declare (those libraries are no QML
# module, so their QML_ELEMENT and kin register nothing): a header of QML_FOREIGN gadgets, in
# <namespace>::registered, written from the libraries' metatypes (qml_foreign_types.cmake).
function(lyrette_qml_foreign_types module)
  cmake_parse_arguments(ARG "" "NAMESPACE" "LIBRARIES" ${ARGN})
  get_target_property(uri ${module} QT_QML_MODULE_URI)
  set(types "")
  set(depends "")
  foreach(library IN LISTS ARG_LIBRARIES)
    get_target_property(json ${library} INTERFACE_QT_META_TYPES_BUILD_FILE)
    get_target_property(dir ${library} SOURCE_DIR)
    get_target_property(sources ${library} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.h$")
    set(headers "")
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      list(APPEND headers ${relative})
    endforeach()
    string(REPLACE ";" "," headers "${headers}")
    list(APPEND types "${json}|${headers}")
    # The metatypes alone, not the built library: the header is written as soon as moc has
    # read the library's headers.
    list(APPEND depends ${json})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${module}_foreign_types)
  file(CONFIGURE OUTPUT ${out}/types.cmake
    CONTENT "set(QML_FOREIGN_TYPES [==[${types}]==])\n")
  add_custom_command(
    OUTPUT ${out}/${module}_foreign_types.stamp
    BYPRODUCTS ${out}/${module}_foreign_types.h
    COMMAND ${CMAKE_COMMAND} -DINPUT=${out}/types.cmake
      -DOUTPUT=${out}/${module}_foreign_types.h -DSTAMP=${out}/${module}_foreign_types.stamp
      -DMODULE=${uri} -DNAMESPACE=${ARG_NAMESPACE}
      -P ${PROJECT_SOURCE_DIR}/cmake/qml_foreign_types.cmake
    DEPENDS ${depends} ${out}/types.cmake ${PROJECT_SOURCE_DIR}/cmake/qml_foreign_types.cmake
    COMMENT "Gathering the QML types below ${uri}"
    VERBATIM)
  add_custom_target(${module}_foreign_types DEPENDS ${out}/${module}_foreign_types.stamp)
  add_dependencies(${module} ${module}_foreign_types)
  target_sources(${module} PRIVATE ${out}/${module}_foreign_types.h)
  set_source_files_properties(${out}/${module}_foreign_types.h PROPERTIES GENERATED ON)
  # The module's registration includes the header by its file name.
  target_include_directories(${module} PRIVATE ${out})
endfunction()

# lyrette_library_files(<target> <out>): the target's own sources (.h and .cpp in the checkout,
# not those the build writes), relative to the checkout; for the layering tests.
function(lyrette_library_files target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(NOT relative MATCHES "^\\.\\." AND NOT path MATCHES "^${PROJECT_BINARY_DIR}/"
       AND relative MATCHES "\\.(h|cpp)$")
      list(APPEND files ${relative})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
