# palimo_hot_sections(<target> <list file>)
#
# Links the code sections <list file> names together (gold's section ordering). A program's code
# is mapped in 64 KB runs around each page it touches, so a short run whose few hundred KB of
# code lie spread over a few MB of it keeps nearly all of it resident; placed together, only the
# run's own pages are. The list names the input sections of the functions a typical run executes;
# scripts/hotsections.py writes it from profiles of such runs and the link map kept beside the
# target (<target file>.map). Sections it does not name are placed as before; a stale list costs
# memory, never correctness. Without gold, or without the list, the link is as before.
function(palimo_hot_sections target list)
  if(NOT PALIMO_HAVE_GOLD)
    return()
  endif()
  target_link_options(${target} PRIVATE -Wl,-Map=$<TARGET_FILE:${target}>.map)
  if(EXISTS ${list})
    target_link_options(${target} PRIVATE -Wl,--section-ordering-file=${list})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list})
  endif()
endfunction()
