# SPDX-License-Identifier: GPL-2.0-or-later
# Runs velra-pack build on the shipped pack's source. The pack's deliberate findings (codes
# shown as text) would fill every build's output, so the check's report is shown only when it
# fails the build; otherwise its summary line alone.
execute_process(COMMAND ${PROGRAM} build ${SOURCE} ${OUT}
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velra-pack build ${SOURCE} failed:\n${report}")
endif()
string(REGEX REPLACE ".*\n([^\n]+)\n?$" "\\1" summary "${report}")
message(STATUS "pack/source: ${summary}")
