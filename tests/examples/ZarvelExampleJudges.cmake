# What the example clients' test scripts share: finding a judge, and running
# a program that must succeed.

# Finds the program `name` of the Debian package `package` into `variable`.
# When it is missing the script prints "SKIPPED:" and ends, which CTest
# reports as a skip; with ZARVEL_REQUIRE_JUDGES=1 (CI) it fails instead,
# naming the package, so that no check is skipped unseen. A macro, so that
# its return() ends the calling script.
macro(need_tool variable name package)
  find_program(${variable} ${name})
  if(NOT ${variable})
    if("$ENV{ZARVEL_REQUIRE_JUDGES}" STREQUAL "1")
      message(FATAL_ERROR
        "${name} is missing: install the Debian package ${package} and list it in scripts/packages.txt")
    endif()
    message("SKIPPED: ${name} is missing")
    return()
  endif()
endmacro()

# Runs a program that must succeed; its standard output in `output`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()
