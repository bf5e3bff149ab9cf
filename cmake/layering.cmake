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
