# cmake -DINPUT=<list file> -DOUTPUT=<header> -DMODULE=<uri> -DNAMESPACE=<namespace>
#       [-DSTAMP=<file>] -P qml_foreign_types.cmake
# Writes the header through which a QML module registers the types the libraries below it
# declare (QML_ELEMENT and kin in a library that is no QML module register nothing): one
# QML_FOREIGN gadget (QML_FOREIGN_NAMESPACE for a namespace) per type, read from each library's
# metatypes, inside <NAMESPACE>::registered. INPUT sets QML_FOREIGN_TYPES, a list of
# <metatypes file>|<header>,<header>... (headers relative to the source tree).
# Qt 6.4's own extraction drops the classes' namespace, hence this one.
cmake_policy(VERSION 3.25)
include(${INPUT})

if(NOT MODULE OR NOT NAMESPACE)
  message(FATAL_ERROR "usage: cmake -DINPUT=<file> -DOUTPUT=<header> -DMODULE=<uri> "
                      "-DNAMESPACE=<namespace> -P qml_foreign_types.cmake")
endif()
set(includes "")
set(gadgets "")
set(all_json "")
foreach(entry IN LISTS QML_FOREIGN_TYPES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 json_file)
  list(GET parts 1 headers)
  string(REPLACE "," ";" headers "${headers}")
  file(READ ${json_file} json)
  string(APPEND all_json "${json}")
  string(JSON file_count LENGTH "${json}")
  if(file_count EQUAL 0)
    continue()
  endif()
  math(EXPR last_file "${file_count} - 1")
  foreach(f RANGE ${last_file})
    string(JSON input GET "${json}" ${f} inputFile)
    string(JSON class_count ERROR_VARIABLE no_classes LENGTH "${json}" ${f} classes)
    if(no_classes OR class_count EQUAL 0)
      continue()
    endif()
    math(EXPR last_class "${class_count} - 1")
    foreach(c RANGE ${last_class})
      string(JSON info_count ERROR_VARIABLE no_infos LENGTH "${json}" ${f} classes ${c} classInfos)
      if(no_infos OR info_count EQUAL 0)
        continue()
      endif()
      string(JSON class_name GET "${json}" ${f} classes ${c} className)
      string(JSON qualified GET "${json}" ${f} classes ${c} qualifiedClassName)
      string(JSON is_namespace ERROR_VARIABLE not_namespace GET "${json}" ${f} classes ${c}
             namespace)
      if(not_namespace)
        set(is_namespace OFF)
      endif()
      set(element "")
      set(macros "")
      math(EXPR last_info "${info_count} - 1")
      foreach(i RANGE ${last_info})
        string(JSON name GET "${json}" ${f} classes ${c} classInfos ${i} name)
        string(JSON value GET "${json}" ${f} classes ${c} classInfos ${i} value)
        if(name STREQUAL "QML.Element")
          set(element ${value})
        elseif(name STREQUAL "QML.Singleton" AND value STREQUAL "true")
          string(APPEND macros "  QML_SINGLETON\n")
        elseif(name STREQUAL "QML.UncreatableReason")
          string(REPLACE "\\" "\\\\" value "${value}")
          string(REPLACE "\"" "\\\"" value "${value}")
          string(APPEND macros "  QML_UNCREATABLE(\"${value}\")\n")
        elseif(name STREQUAL "QML.Attached")
          string(APPEND macros "  QML_ATTACHED(${value})\n")
        elseif(name STREQUAL "QML.Creatable")
          # Comes with QML.UncreatableReason.
        elseif(name MATCHES "^QML\\.")
          message(FATAL_ERROR "${input}: ${qualified} declares ${name}, which the ${MODULE} module "
                              "does not register yet (cmake/qml_foreign_types.cmake)")
        endif()
      endforeach()
      if(NOT element)
        continue()
      endif()
      if(element STREQUAL "anonymous")
        set(element_macro "  QML_ANONYMOUS\n")
      elseif(element STREQUAL "auto")
        set(element_macro "  QML_NAMED_ELEMENT(${class_name})\n")
      else()
        set(element_macro "  QML_NAMED_ELEMENT(${element})\n")
      endif()
      set(header "")
      foreach(candidate IN LISTS headers)
        get_filename_component(candidate_name ${candidate} NAME)
        if(candidate_name STREQUAL input)
          set(header ${candidate})
        endif()
      endforeach()
      if(NOT header)
        message(FATAL_ERROR "${qualified}: its header ${input} is not among its library's sources")
      endif()
      list(APPEND includes "#include \"${header}\"")
      if(is_namespace)
        string(APPEND gadgets "namespace ${class_name}Foreign {\nQ_NAMESPACE\n"
          "QML_FOREIGN_NAMESPACE(${qualified})\n${element_macro}${macros}}\n\n")
      else()
        string(APPEND gadgets "struct ${class_name}Foreign {\n  Q_GADGET\n"
          "  QML_FOREIGN(${qualified})\n${element_macro}${macros}};\n\n")
      endif()
    endforeach()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES includes)
list(SORT includes)
string(REPLACE ";" "\n" includes "${includes}")
# The metatypes' digest: a change of a type's properties changes this header too, so that the
# module's type information is written again.
string(SHA1 digest "${all_json}")
set(content "// Generated from the libraries below the ${MODULE} module: their QML types, for it.
// Metatypes ${digest}
#pragma once

#include <QtQml/qqmlregistration.h>

${includes}

namespace ${NAMESPACE}::registered {

${gadgets}}  // namespace ${NAMESPACE}::registered
")
# Rewritten only when it changes, so that moc and the module do not run again for nothing.
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
