# The layer check: every product folder, and the tests of the folders tested
# alone, include headers of their own folder and of the folders below it on
# the ladder only, whether named in quotes or angle brackets, and wherever a
# "../" leads.
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=<build>/layers.txt
#         -DTESTED_ALONE=<folders> [-DFAMILIES=<build>/families.txt]
#         -P CheckLayers.cmake
# LAYERS holds one line per folder, "folder|folders it may include from",
# written by the build from the libraries' links. The tests of the other
# folders run over the whole product and may include any of it.
# FAMILIES holds one line per library grouped in families (sub-folders),
# "folder|its families from the bottom up": within the library a family
# includes from its own and those below it, and the files at the library's
# root, from no family at all. Every sub-folder must be on the ladder.

cmake_minimum_required(VERSION 3.25)

# The text before and after the first "|" of a line or pair.
function(split_bar text first_out rest_out)
  string(REGEX REPLACE "\\|.*" "" first "${text}")
  string(REGEX REPLACE "^[^|]*\\|" "" rest "${text}")
  set(${first_out} "${first}" PARENT_SCOPE)
  set(${rest_out} "${rest}" PARENT_SCOPE)
endfunction()

# The headers of the tree that a file includes, as pairs "name as written|
# path from the root of the tree". A quoted name is looked for beside the
# file first, then, as an angle-bracket one, from the root of the tree; "../"
# is followed.
function(included_headers file out)
  get_filename_component(file_dir "${file}" DIRECTORY)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^\">]+[\">]")
  set(pairs "")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[^<\"]*[<\"]([^\">]+)[\">].*" "\\1" written "${include}")
    set(resolved "${SOURCE_DIR}/${written}")
    if(include MATCHES "^[ \t]*#[ \t]*include[ \t]*\"" AND EXISTS "${file_dir}/${written}")
      set(resolved "${file_dir}/${written}")
    endif()
    cmake_path(NORMAL_PATH resolved)
    cmake_path(IS_PREFIX SOURCE_DIR "${resolved}" NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH header "${SOURCE_DIR}" "${resolved}")
      list(APPEND pairs "${written}|${header}")
    endif()
  endforeach()
  set(${out} "${pairs}" PARENT_SCOPE)
endfunction()

# The family of a path below a library's folder: its first sub-folder, or
# empty for a file at the library's root.
function(family_of path library out)
  string(LENGTH "${library}/" length)
  string(SUBSTRING "${path}" ${length} -1 rest)
  set(family "")
  if(rest MATCHES "^([^/]+)/")
    set(family "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${family}" PARENT_SCOPE)
endfunction()

# Headers that belong to a lower layer than their folder until they move.
set(header_homes "")

file(STRINGS "${LAYERS}" lines)
set(folders "")
foreach(line IN LISTS lines)
  split_bar("${line}" folder allowed)
  list(APPEND folders "${folder}")
endforeach()

set(failures "")
foreach(line IN LISTS lines)
  split_bar("${line}" folder allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  set(trees "${SOURCE_DIR}/${folder}")
  if(folder IN_LIST TESTED_ALONE)
    list(APPEND trees "${SOURCE_DIR}/tests/${folder}")
  endif()
  set(files "")
  foreach(tree IN LISTS trees)
    file(GLOB_RECURSE found "${tree}/*.h" "${tree}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  foreach(file IN LISTS files)
    included_headers("${file}" pairs)
    foreach(pair IN LISTS pairs)
      split_bar("${pair}" written header)
      string(REGEX REPLACE "/.*" "" top "${header}")
      foreach(home IN LISTS header_homes)
        if(home MATCHES "^${header}=(.*)$")
          set(top "${CMAKE_MATCH_1}")
        endif()
      endforeach()
      if(top IN_LIST folders AND NOT top IN_LIST allowed)
        file(RELATIVE_PATH where "${SOURCE_DIR}" "${file}")
        list(APPEND failures "${where} includes ${written} (${header}) from above its layer")
      endif()
    endforeach()
  endforeach()
endforeach()

set(family_lines "")
if(FAMILIES)
  file(STRINGS "${FAMILIES}" family_lines)
endif()
foreach(line IN LISTS family_lines)
  split_bar("${line}" library ladder)
  string(REPLACE "," ";" ladder "${ladder}")
  file(GLOB_RECURSE files "${SOURCE_DIR}/${library}/*.h" "${SOURCE_DIR}/${library}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH where "${SOURCE_DIR}" "${file}")
    family_of("${where}" "${library}" family)
    # The root stands below every family.
    set(rank -1)
    if(family)
      list(FIND ladder "${family}" rank)
      if(rank LESS 0)
        list(APPEND failures "${where} is in the family ${family}, which is not on the ladder of ${library}")
        continue()
      endif()
    endif()
    included_headers("${file}" pairs)
    foreach(pair IN LISTS pairs)
      split_bar("${pair}" written header)
      cmake_path(IS_PREFIX library "${header}" within)
      if(NOT within)
        continue()
      endif()
      family_of("${header}" "${library}" other)
      list(FIND ladder "${other}" other_rank)
      if(other AND rank LESS 0)
        list(APPEND failures "${where} at the root of ${library} includes ${written} of a family")
      elseif(other AND other_rank GREATER rank)
        list(APPEND failures "${where} includes ${written} from a family above its own")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Upward includes:\n  ${text}")
endif()
list(LENGTH folders count)
message(STATUS "${count} layers, no upward include")
