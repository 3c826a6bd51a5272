# SPDX-License-Identifier: GPL-2.0-or-later
# Runs velra-pack build on the shipped pack's source, warnings as errors: its deliberate
# findings (codes shown as text) are allowed where they stand, so any other finding fails the
# build. The check's report is shown only then; otherwise its summary line alone.
execute_process(COMMAND ${PROGRAM} build --werror --color=never ${SOURCE} ${OUT}
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velra-pack build ${SOURCE} failed:\n${report}")
endif()
string(REGEX REPLACE ".*\n([^\n]+)\n?$" "\\1" summary "${report}")
message(STATUS "pack/source: ${summary}")
