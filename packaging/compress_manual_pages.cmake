# SPDX-License-Identifier: GPL-2.0-or-later
# Run by cpack on the staged tree: gzip -9n every manual page, as Debian policy asks (-n keeps
# the package the same from build to build). Each component is staged in a folder of its own.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1")
list(FILTER pages INCLUDE REGEX "/share/man/man1/[^/]+\\.1$")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
