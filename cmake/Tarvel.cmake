# Shared build rules: compiler settings, the product libraries and the test helper.

# The product's folders from the bottom of the ladder up: each library links
# only those below it (its folder's CMakeLists.txt names them).
set(TARVEL_PRODUCT_FOLDERS
    core settings pim controls integration "HTML Preview Control" Dialogs Views app)

add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601)
add_compile_options(-Wall -Wextra)
if(TARVEL_WERROR)
  add_compile_options(-Werror)
endif()
# Static runtime: the program and its tests run under Wine without mingw DLLs beside them.
add_link_options(-static -static-libgcc -static-libstdc++)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c65001")

# Every library of the platform registers here, so that the product and the
# tests can link the whole emulated device at once.
set_property(GLOBAL PROPERTY TARVEL_PLATFORM_LIBS "")

# tarvel_platform_library(<name> [SOURCES...] [LIBS...])
# A service of the emulated device in platform/<name>. Its folder is its
# public include path, so that `#include <aygshell.h>` finds the device's header.
function(tarvel_platform_library name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  set(target platform_${name})
  if(NOT P_SOURCES)
    file(GLOB P_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${target} STATIC ${P_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
  if(P_LIBS)
    target_link_libraries(${target} PUBLIC ${P_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TARVEL_PLATFORM_LIBS ${target})
endfunction()

# The emulated device and the system libraries, which every product library
# stands on. Defined once the platform's folders have registered.
function(tarvel_define_platform)
  get_property(platform GLOBAL PROPERTY TARVEL_PLATFORM_LIBS)
  add_library(tarvel_platform INTERFACE)
  target_link_libraries(tarvel_platform INTERFACE ${platform}
      comctl32 ole32 oleaut32 uuid shlwapi gdi32 user32 advapi32 windowscodecs msimg32)
endfunction()

# tarvel_product_library(<folder> DEPENDS libs... [EXCLUDE files...] [SOURCES extra...]
#                        [FAMILIES sub-folders...])
# One static library per product folder, from every .cpp in it. The product
# libraries form a ladder: each links the libraries it stands on (DEPENDS),
# never one above it, so a call that runs back up fails to link and an
# include that does fails the layer check (tests/CMakeLists.txt). A library
# grouped in families names its sub-folders from the bottom up (FAMILIES):
# they form a ladder of their own, which the layer check holds too.
function(tarvel_product_library folder)
  cmake_parse_arguments(P "" "" "EXCLUDE;SOURCES;DEPENDS;FAMILIES" ${ARGN})
  string(REPLACE " " "_" target "${folder}")
  string(TOLOWER "tarvel_${target}" target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS P_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  list(APPEND sources ${P_SOURCES})
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${P_DEPENDS})
  # The product's own code only: a local that hides another and a silent
  # narrowing are both faults waiting to happen.
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion)
  set_property(GLOBAL APPEND PROPERTY TARVEL_PRODUCT_LIBS ${target})
  set_property(GLOBAL PROPERTY TARVEL_FOLDER_OF_${target} "${folder}")
  set_property(GLOBAL PROPERTY TARVEL_DEPENDS_OF_${target} ${P_DEPENDS})
  set_property(GLOBAL PROPERTY TARVEL_FAMILIES_OF_${target} ${P_FAMILIES})
  tarvel_layer_link_check(${target})
endfunction()

# Every object of a layer linked with only the layers below it: a shared
# library must resolve every symbol, so a call into a layer that is not
# linked fails the build even where no program uses that object yet.
function(tarvel_layer_link_check target)
  add_library(${target}_stands_alone SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${target}_stands_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  set_target_properties(${target}_stands_alone PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-checks
      ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-checks)
endfunction()

# The product folders a library may include from: its own and those of the
# libraries below it, followed down the ladder.
function(tarvel_layer_folders target out)
  get_property(folder GLOBAL PROPERTY TARVEL_FOLDER_OF_${target})
  set(folders "${folder}")
  get_property(depends GLOBAL PROPERTY TARVEL_DEPENDS_OF_${target})
  foreach(dep IN LISTS depends)
    get_property(known GLOBAL PROPERTY TARVEL_FOLDER_OF_${dep} SET)
    if(known)
      tarvel_layer_folders(${dep} below)
      list(APPEND folders ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# The ladder as the layer check reads it: one line per product folder,
# "folder|folders it may include from".
function(tarvel_write_layer_table file)
  get_property(product GLOBAL PROPERTY TARVEL_PRODUCT_LIBS)
  set(content "")
  foreach(lib IN LISTS product)
    get_property(folder GLOBAL PROPERTY TARVEL_FOLDER_OF_${lib})
    tarvel_layer_folders(${lib} folders)
    list(JOIN folders "," allowed)
    string(APPEND content "${folder}|${allowed}\n")
  endforeach()
  file(WRITE ${file} "${content}")
endfunction()

# The ladders of the families as the layer check reads them: one line per
# library grouped in families, "folder|families from the bottom up".
function(tarvel_write_family_table file)
  get_property(product GLOBAL PROPERTY TARVEL_PRODUCT_LIBS)
  set(content "")
  foreach(lib IN LISTS product)
    get_property(families GLOBAL PROPERTY TARVEL_FAMILIES_OF_${lib})
    if(families)
      get_property(folder GLOBAL PROPERTY TARVEL_FOLDER_OF_${lib})
      list(JOIN families "," ladder)
      string(APPEND content "${folder}|${ladder}\n")
    endif()
  endforeach()
  file(WRITE ${file} "${content}")
endfunction()

# The whole product, for the programs that need all of it: the application
# library stands on every other.
function(tarvel_link_product)
  add_library(tarvel_all INTERFACE)
  target_link_libraries(tarvel_all INTERFACE tarvel_app)
  tarvel_write_layer_table(${CMAKE_BINARY_DIR}/layers.txt)
  tarvel_write_family_table(${CMAKE_BINARY_DIR}/families.txt)
endfunction()

# tarvel_add_test(<name> SOURCES... [LIBS...] [TIMEOUT seconds])
# A GoogleTest executable run through Wine by ctest, under a time limit so
# that no test can hang the run.
function(tarvel_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # A limit for a hung program, not a speed check: the dialog programs take
  # turns with the desktop and run slowly on a small or busy machine.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  # A program over the whole product runs with the program's own
  # application object, which registers the parts the layers reach.
  if("tarvel_all" IN_LIST T_LIBS OR "tarvel_app" IN_LIST T_LIBS)
    list(APPEND T_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/ApplicationObject.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tarvel_gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()
