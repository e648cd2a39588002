# Lists the string ids that the product's code names, one "id," a line, for
# the language module's test: the id headers' IDS_... id, constants
# kStr... = id, GetResString(id),
# m_...StringId = id and the tables k...Texts[] = {id, ...}.
#   cmake -DSOURCE_DIR=<tree> -DOUT=<file> -P ListStringIds.cmake

cmake_minimum_required(VERSION 3.25)

set(folders core controls settings pim Views Dialogs integration "HTML Preview Control" app)
set(files "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  list(APPEND files ${found})
endforeach()

set(ids "")
foreach(file IN LISTS files)
  file(READ "${file}" text)
  string(REGEX MATCHALL "#define IDS_[A-Z0-9_]+ +[0-9]+" defines "${text}")
  # The name may hold digits: only the number after it counts.
  string(REGEX REPLACE "#define IDS_[A-Z0-9_]+ +" "" defined "${defines}")
  string(REGEX MATCHALL "kStr[A-Z][A-Za-z0-9_]* = [0-9]+;" found "${text}")
  string(REGEX MATCHALL "GetResString\\([0-9]+\\)" calls "${text}")
  string(REGEX MATCHALL "StringId = [0-9]+;" members "${text}")
  string(REGEX MATCHALL "k[A-Za-z]*Texts\\[\\] = {[0-9, \n]+}" tables "${text}")
  foreach(match IN LISTS defined found calls members tables)
    string(REGEX MATCHALL "[0-9]+" numbers "${match}")
    list(APPEND ids ${numbers})
  endforeach()
endforeach()
# 0 is a member's "no string yet".
list(REMOVE_ITEM ids 0)
list(REMOVE_DUPLICATES ids)
list(SORT ids COMPARE NATURAL)
list(JOIN ids ",\n" content)
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${content},\n")
