# Shared by the layering checks (cmake -P scripts).

# The headers a source includes, as written between the quotes or angle brackets.
function(layering_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(headers "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header
           "${line}")
    list(APPEND headers "${header}")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# Fails when there are violations: the heading (<count> stands for their number), then one a line.
function(layering_report violations heading)
  if(violations)
    list(LENGTH violations count)
    string(REPLACE ";" "\n  " listing "${violations}")
    string(REPLACE "<count>" "${count}" heading "${heading}")
    message(FATAL_ERROR "${heading}:\n  ${listing}")
  endif()
endfunction()

# In the caller's scope: records library as the owner of each file (owner_<file>); a file
# claimed twice joins violations.
macro(layering_claim library)
  foreach(_layering_file IN ITEMS ${ARGN})
    if(DEFINED "owner_${_layering_file}")
      list(APPEND violations
           "${_layering_file}: in both ${owner_${_layering_file}} and ${library}")
    endif()
    set("owner_${_layering_file}" ${library})
  endforeach()
endmacro()

# In the caller's scope: source, of library, includes header of another library; a header in no
# library, or of one that allowed_<library> does not name, joins violations.
macro(layering_check_include source library header)
  if(NOT DEFINED "owner_${header}")
    list(APPEND violations "${source}: ${header} (in no library)")
  elseif(NOT "${owner_${header}}" IN_LIST allowed_${library})
    list(APPEND violations "${source}: ${header} (${library} does not link ${owner_${header}})")
  endif()
endmacro()

# The sources (.h, .cpp) under <root>/<folder>, tests aside, relative to root.
function(layering_sources root folder out)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${root}
    ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  if(NOT sources)
    message(FATAL_ERROR "no sources under ${root}/${folder}")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
