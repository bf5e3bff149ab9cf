# cmake -DROOT=<source tree> -DLAYER=<folder> [-DBELOW=<folder>[;<folder>...]] -P check_layering.cmake
# Fails when a source file under LAYER includes one of our headers from outside LAYER that the
# layer must not see: core/utils is the bottom layer of core/, so it reaches nothing in core/
# but itself, nor the features or the app; core/data reaches core/utils (BELOW) and nothing
# above. The libraries below core (net_middleware, halcy) and the test support stay allowed.
if(NOT ROOT OR NOT LAYER)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -DLAYER=<folder> -P check_layering.cmake")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/layering.cmake)

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${ROOT}
  ${ROOT}/${LAYER}/*.h ${ROOT}/${LAYER}/*.cpp)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${ROOT}/${LAYER}")
endif()

set(violations "")
foreach(source IN LISTS sources)
  layering_includes(${ROOT}/${source} includes)
  foreach(header IN LISTS includes)
    set(allowed FALSE)
    foreach(below IN LISTS BELOW LAYER)
      if(header MATCHES "^${below}/")
        set(allowed TRUE)
      endif()
    endforeach()
    if(header MATCHES "^(core|features|app)/" AND NOT allowed)
      list(APPEND violations "${source}: ${header}")
    endif()
  endforeach()
endforeach()

layering_report("${violations}" "${LAYER} includes <count> header(s) from layers above it")
list(LENGTH sources count)
message(STATUS "${LAYER}: ${count} files, no include from a layer above")
