# The hardening that Debian gives the programs it packages, as
# `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` lists it:
# -fstack-protector-strong, -D_FORTIFY_SOURCE=2, -Wformat
# -Werror=format-security (with -Wdate-time), position-independent
# executables, and -Wl,-z,relro -Wl,-z,now; -O2 is the default build type's
# (RelWithDebInfo). `cmake --install` takes the programs of this build; the
# package's own build (debian/rules) gets these flags and dpkg-buildflags'
# alike. kvl71_harden() gives them to the programs and their libraries;
# the tests are built as they are. Left out of the sanitizer and fuzzing
# builds, whose runtimes check memory themselves, and of unoptimised builds,
# where _FORTIFY_SOURCE does nothing but warn.
option(KVL71_HARDEN "Build the programs with the hardening flags of Debian packages" ON)

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

set(KVL71_HARDENED OFF)
if(KVL71_HARDEN AND NOT KVL71_SANITIZE AND NOT KVL71_FUZZ)
  set(KVL71_HARDENED ON)
endif()

function(kvl71_harden)
  if(NOT KVL71_HARDENED)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endforeach()
endfunction()
