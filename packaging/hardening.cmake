# SPDX-License-Identifier: GPL-2.0-or-later
# Release builds are hardened as Debian builds its packages: the flags dpkg-buildflags adds for
# its hardening features (fortify, stack protector, format checks, relro, bindnow; PIE is the
# compiler's default there and asked of CMake here too), taken as the difference between all
# features on and all off, so no other flag of its (-g, -O2) changes the build. The .comment
# section (the compilers' version strings) is stripped from every program linked.
option(VELRA_HARDENING "Release builds: Debian's hardening flags and no .comment section" ON)

set(velra_hardened_build_types Release RelWithDebInfo MinSizeRel)
if(NOT VELRA_HARDENING OR EMSCRIPTEN OR VELRA_SANITIZE OR VELRA_FUZZ OR
   NOT CMAKE_BUILD_TYPE IN_LIST velra_hardened_build_types)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

find_program(VELRA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VELRA_DPKG_BUILDFLAGS)
  message(STATUS "No dpkg-buildflags (Debian's dpkg-dev): a release build without Debian's "
                 "hardening flags")
else()
  # FLAGS set: the words `hardening=+all` gives that `hardening=-all` does not.
  function(velra_hardening_flags flags out)
    foreach(features +all -all)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${features}
                ${VELRA_DPKG_BUILDFLAGS} --get ${flags}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE words OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${flags} failed")
      endif()
      separate_arguments(words UNIX_COMMAND "${words}")
      set(words${features} ${words})
    endforeach()
    list(REMOVE_ITEM words+all ${words-all})
    set(${out} ${words+all} PARENT_SCOPE)
  endfunction()
  velra_hardening_flags(CPPFLAGS velra_cppflags)
  velra_hardening_flags(CXXFLAGS velra_cxxflags)
  velra_hardening_flags(LDFLAGS velra_ldflags)
  add_compile_options(${velra_cppflags} ${velra_cxxflags})
  add_link_options(${velra_ldflags})
  message(STATUS "Debian's hardening flags: ${velra_cppflags} ${velra_cxxflags} ${velra_ldflags}")
endif()

if(CMAKE_OBJCOPY)
  string(APPEND CMAKE_CXX_LINK_EXECUTABLE
         " && \"${CMAKE_OBJCOPY}\" --remove-section=.comment <TARGET>")
else()
  message(STATUS "No objcopy: release programs keep their .comment section")
endif()
