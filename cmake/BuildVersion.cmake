# Run at build time (cmake -P): writes OUT with the clone's `git describe`,
# touching it only when the text changes so nothing rebuilds needlessly.
# Outside a clone, or without git, the description is empty.
set(describe "")
find_program(GIT git)
if(GIT AND EXISTS "${ROOT}/.git")
  execute_process(COMMAND "${GIT}" -C "${ROOT}" describe --tags --always --dirty
    OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(describe "")
  endif()
endif()
string(REGEX REPLACE "[^A-Za-z0-9._+-]" "" describe "${describe}")
set(text "#pragma once\n#define TR_GIT_DESCRIBE \"${describe}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUT}" "${text}")
endif()
