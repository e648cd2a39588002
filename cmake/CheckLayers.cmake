# The layer check: every product folder, and the tests of the folders tested
# alone, include headers of their own folder and of the folders below it on
# the ladder only, whether named in quotes or angle brackets, and wherever a
# "../" leads.
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=<build>/layers.txt
#         -DTESTED_ALONE=<folders> -P CheckLayers.cmake
# LAYERS holds one line per folder, "folder|folders it may include from",
# written by the build from the libraries' links. The tests of the other
# folders run over the whole product and may include any of it.

cmake_minimum_required(VERSION 3.25)

# Headers that belong to a lower layer than their folder until they move.
set(header_homes "")

file(STRINGS "${LAYERS}" lines)
set(folders "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\\|.*" "" folder "${line}")
  list(APPEND folders "${folder}")
endforeach()

set(failures "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\\|.*" "" folder "${line}")
  string(REGEX REPLACE ".*\\|" "" allowed "${line}")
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
    get_filename_component(file_dir "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^\">]+[\">]")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^[^<\"]*[<\"]([^\">]+)[\">].*" "\\1" written "${include}")
      # A quoted name is looked for beside the file first, then, as an
      # angle-bracket one, from the root of the tree; "../" is followed.
      set(resolved "${SOURCE_DIR}/${written}")
      if(include MATCHES "^[ \t]*#[ \t]*include[ \t]*\"" AND EXISTS "${file_dir}/${written}")
        set(resolved "${file_dir}/${written}")
      endif()
      cmake_path(NORMAL_PATH resolved)
      cmake_path(IS_PREFIX SOURCE_DIR "${resolved}" NORMALIZE inside)
      if(NOT inside)
        continue()
      endif()
      file(RELATIVE_PATH header "${SOURCE_DIR}" "${resolved}")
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

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Upward includes:\n  ${text}")
endif()
list(LENGTH folders count)
message(STATUS "${count} layers, no upward include")
