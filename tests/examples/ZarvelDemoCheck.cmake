# Runs the demo client on the pictures scripts/demo-pictures makes and reads
# its PDF back with readers nobody here wrote: qpdf checks the file, mutool
# traces the images placed and reads the text lines, and
# demo-layout-check.py holds them to a readable layout.
#   cmake -DDEMO=... -DSOURCE_DIR=... -DWORK_DIR=... -P ZarvelDemoCheck.cmake
# Prints "SKIPPED:" and ends when a judge is missing (fails instead where
# ZARVEL_REQUIRE_JUDGES=1).

include(${CMAKE_CURRENT_LIST_DIR}/ZarvelExampleJudges.cmake)

need_tool(CONVERT convert imagemagick)
need_tool(QPDF qpdf qpdf)
need_tool(MUTOOL mutool mupdf-tools)
# The Debian interpreter, as the other Python judges use; the checker needs
# only its standard library.
need_tool(PYTHON3 /usr/bin/python3 python3)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(bash ${SOURCE_DIR}/scripts/demo-pictures ${WORK_DIR})
run(${DEMO} ${WORK_DIR})
set(pdf ${WORK_DIR}/demo.pdf)
run(${QPDF} --check ${pdf})

# Kept in WORK_DIR, so that a failure can be looked into.
set(trace ${WORK_DIR}/trace.xml)
set(stext ${WORK_DIR}/stext.xml)
execute_process(COMMAND ${MUTOOL} trace ${pdf} OUTPUT_FILE ${trace} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mutool trace failed (${status}):\n${err}")
endif()
run(${MUTOOL} draw -F stext -o ${stext} ${pdf})
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/demo-layout-check.py ${trace} ${stext}
  RESULT_VARIABLE status OUTPUT_VARIABLE faults ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the demo's layout (${pdf}):\n${faults}${err}")
endif()
