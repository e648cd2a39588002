# Shared build rules: compiler settings, the product libraries and the test helper.

set(TARVEL_PRODUCT_FOLDERS
    core controls settings pim Views "HTML Preview Control" Dialogs integration)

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

# tarvel_product_library(<folder> [EXCLUDE files...])
# One static library per product folder, from every .cpp in it.
function(tarvel_product_library folder)
  cmake_parse_arguments(P "" "" "EXCLUDE" ${ARGN})
  string(REPLACE " " "_" target "${folder}")
  string(TOLOWER "tarvel_${target}" target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS P_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  # The product's own code only: a local that hides another and a silent
  # narrowing are both faults waiting to happen.
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion)
  set_property(GLOBAL APPEND PROPERTY TARVEL_PRODUCT_LIBS ${target})
endfunction()

# The product's libraries call one another (the application object owns the
# views, the views call the core), so they link as one group.
function(tarvel_link_product)
  get_property(product GLOBAL PROPERTY TARVEL_PRODUCT_LIBS)
  get_property(platform GLOBAL PROPERTY TARVEL_PLATFORM_LIBS)
  add_library(tarvel_all INTERFACE)
  list(JOIN product "," group)
  target_link_libraries(tarvel_all INTERFACE "$<LINK_GROUP:RESCAN,${group}>" ${platform}
      comctl32 ole32 oleaut32 uuid shlwapi gdi32 user32 advapi32 windowscodecs msimg32)
  target_include_directories(tarvel_all INTERFACE ${CMAKE_SOURCE_DIR})
  foreach(lib IN LISTS product)
    target_link_libraries(${lib} PUBLIC ${platform})
  endforeach()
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
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tarvel_gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()
