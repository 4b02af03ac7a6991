# Fails when a C++ source differs from what clang-format makes of it with the
# root .clang-format. Deliberate tables sit between clang-format off/on.
#   cmake -DCLANG_FORMAT=<clang-format> -DROOT=<repository> -P format_check.cmake
file(GLOB_RECURSE sources
  ${ROOT}/native/src/*.cpp ${ROOT}/native/src/*.hpp
  ${ROOT}/native/tests/*.cpp ${ROOT}/native/tests/*.hpp
  ${ROOT}/bench/*.cpp ${ROOT}/tools/*.cpp)
# The layering check's fixture sources are test input, laid out on purpose.
list(FILTER sources EXCLUDE REGEX "/native/tests/fixtures/")
list(SORT sources)
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run -Werror ${sources}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Sources differ from clang-format's layout; run: clang-format -i <file>")
endif()
list(LENGTH sources n)
message(STATUS "${n} sources formatted")
