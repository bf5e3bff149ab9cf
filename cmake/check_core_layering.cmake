# cmake -DROOT=<source tree> -DLAYERS=<core_layers.cmake> -P check_core_layering.cmake
# Holds core/'s includes to what its libraries link (LAYERS, written by core/CMakeLists.txt):
# every source under core/ (tests aside) belongs to one library; a file includes core/ only
# from its own library and the libraries that one links, directly or through another; and no
# library includes a test helper, a feature or the app.
cmake_policy(VERSION 3.25)
if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR
          "usage: cmake -DROOT=<source tree> -DLAYERS=<file> -P check_core_layering.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/layering.cmake)
include(${LAYERS})
if(NOT CORE_LIBRARIES)
  message(FATAL_ERROR "${LAYERS} names no library")
endif()

set(violations "")
foreach(library IN LISTS CORE_LIBRARIES)
  layering_claim(${library} ${CORE_${library}_SOURCES})
endforeach()

# The libraries a library may include: itself and all it links, through the others too.
foreach(library IN LISTS CORE_LIBRARIES)
  set(reach ${library})
  set(pending ${CORE_${library}_USES})
  while(pending)
    list(POP_FRONT pending used)
    if(NOT used IN_LIST reach)
      list(APPEND reach ${used})
      list(APPEND pending ${CORE_${used}_USES})
    endif()
  endwhile()
  set(allowed_${library} ${reach})
endforeach()

layering_sources(${ROOT} core sources)
foreach(source IN LISTS sources)
  if(NOT DEFINED "owner_${source}")
    list(APPEND violations "${source}: in no library")
    continue()
  endif()
  set(library ${owner_${source}})
  layering_includes(${ROOT}/${source} includes)
  foreach(header IN LISTS includes)
    if(header MATCHES "^core/(.*/)?tests/")
      list(APPEND violations "${source}: ${header} (a test helper)")
    elseif(header MATCHES "^(features|app)/")
      list(APPEND violations "${source}: ${header} (above core)")
    elseif(header MATCHES "^core/")
      # A header the build writes (the build stamps, the text catalogues) is passed over.
      if(EXISTS ${ROOT}/${header})
        layering_check_include(${source} ${library} ${header})
      endif()
    endif()
  endforeach()
endforeach()

layering_report("${violations}" "core layering: <count> violation(s)")
list(LENGTH sources count)
list(LENGTH CORE_LIBRARIES libraries)
message(STATUS "core: ${count} files in ${libraries} libraries, each including only what it links")
