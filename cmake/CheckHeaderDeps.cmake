# Whether Ninja rebuilds an object when a header it includes changes: the
# header's time is set to now, Ninja is asked what it would run for the
# object, and the header's time is put back, so the build is left as it was.
#   cmake -DBUILD_DIR=<build> -DHEADER=<header> -DOBJECT=<object, from the
#         build folder> -P CheckHeaderDeps.cmake

cmake_minimum_required(VERSION 3.25)

find_program(ninja NAMES ninja ninja-build REQUIRED)
set(saved "${BUILD_DIR}/header-deps-check.time")
execute_process(COMMAND touch -r "${HEADER}" "${saved}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot note the time of ${HEADER}")
endif()
file(TOUCH "${HEADER}")
execute_process(COMMAND "${ninja}" -C "${BUILD_DIR}" -n "${OBJECT}"
                OUTPUT_VARIABLE planned ERROR_VARIABLE planned)
execute_process(COMMAND touch -r "${saved}" "${HEADER}")
file(REMOVE "${saved}")

# A dry run stops at the regeneration when the build files are due for it;
# the object's recorded dependencies then decide.
execute_process(COMMAND "${ninja}" -C "${BUILD_DIR}" -t deps "${OBJECT}" OUTPUT_VARIABLE deps)
get_filename_component(name "${HEADER}" NAME)
string(FIND "${planned}" "${OBJECT}" at)
string(FIND "${deps}" "${name}" listed)
if(at EQUAL -1 AND listed EQUAL -1)
  message(FATAL_ERROR "a newer ${HEADER} does not rebuild ${OBJECT}:\n${planned}\n"
                      "its recorded dependencies:\n${deps}")
endif()
message(STATUS "a newer header rebuilds ${OBJECT}")
