# cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<generator> [-DJOBS=<n>]
#       -P check_build_folder_order.cmake
# Builds lyrette_widgets in a build folder whose path sorts after the source tree's. AUTOMOC
# gathers a library's moc files in one unit in the order of their paths, so there the moc of
# the generated foreign-types header comes after every header's of the source tree, and a
# header whose moc leans on a type that only that generated moc brings fails to compile. WORK
# holds a link to the source tree (a) and the build folder (b), so that the order does not
# depend on where the checkout lies; it is kept for the next run.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE OR NOT WORK OR NOT GENERATOR)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<gen> "
                      "[-DJOBS=<n>] -P check_build_folder_order.cmake")
endif()
if(NOT JOBS)
  set(JOBS 2)
endif()
set(source ${WORK}/a)
set(build ${WORK}/b)
file(MAKE_DIRECTORY ${WORK})
if(NOT IS_SYMLINK ${source})
  file(CREATE_LINK ${SOURCE} ${source} SYMBOLIC)
endif()

if(NOT EXISTS ${build}/CMakeCache.txt)
  # ccache's paths relative to WORK, so that a checkout elsewhere reuses what this one compiled.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
      -DLYRETTE_CCACHE_BASEDIR=${WORK}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE configured)
  if(NOT configured EQUAL 0)
    file(REMOVE_RECURSE ${build})
    message(FATAL_ERROR "Configuring ${build} failed:\n${out}")
  endif()
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${build} --target lyrette_widgets -j ${JOBS}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  string(LENGTH "${out}" length)
  if(length GREATER 12000)
    math(EXPR from "${length} - 12000")
    string(SUBSTRING "${out}" ${from} -1 out)
  endif()
  message(FATAL_ERROR "lyrette_widgets does not build in ${build}:\n${out}")
endif()

# The order this check is for: the generated header's moc last of the library's.
file(GLOB collected ${build}/core/lyrette_widgets_autogen/mocs_compilation*.cpp)
if(NOT collected)
  message(FATAL_ERROR "No collected moc file of lyrette_widgets in ${build}")
endif()
file(STRINGS ${collected} includes REGEX "^#include")
list(GET includes -1 last)
if(NOT last MATCHES "foreign_types")
  message(FATAL_ERROR "The foreign types' moc is not last in ${collected}, so this build "
                      "folder does not show the order it is for (last: ${last})")
endif()
message(STATUS "lyrette_widgets builds with the generated moc last")
