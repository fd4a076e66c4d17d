# hedview, the header preview program, and the install rules of both
# programs and their manual pages.
include(GNUInstallDirs)

# The parts of hedview (header layout check, colour codes, attribute colours,
# the output forms, terminfo's colours) in a library of their own so that
# their unit tests can use them.
file(GLOB HEDVIEW_SOURCES CONFIGURE_DEPENDS tools/hedview/*.cc)
list(FILTER HEDVIEW_SOURCES EXCLUDE REGEX "/hedview\\.cc$")
# The terminfo strings and the code page 437 characters in UTF-8 come from
# the host code that kvl71's display and check use.
add_library(hedviewcore STATIC ${HEDVIEW_SOURCES}
  src/host/terminfo_string.cc src/host/cp437.cc src/host/command_line.cc)
target_include_directories(hedviewcore PUBLIC tools src)
target_link_libraries(hedviewcore PUBLIC ${TINFO_LIBRARY})

add_executable(hedview tools/hedview/hedview.cc)
target_link_libraries(hedview PRIVATE hedviewcore kvl71version)
kvl71_harden(hedviewcore hedview)

install(TARGETS kvl71 hedview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/kvl71.1 docs/hedview.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET kvl71_e2e_tests)
  file(GLOB HEDVIEW_UNIT_TESTS CONFIGURE_DEPENDS tests/tools/*_test.cc)
  add_executable(hedview_unit_tests ${HEDVIEW_UNIT_TESTS})
  target_link_libraries(hedview_unit_tests PRIVATE hedviewcore GTest::gtest_main)
  gtest_discover_tests(hedview_unit_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)

  # The end-to-end tests of hedview, the command line, the manual pages, the
  # install and the package need hedview, the build folder and the messages.
  # The browser test of hedview's web form reads Chromium's pictures with libpng.
  find_package(PNG REQUIRED)
  add_dependencies(kvl71_e2e_tests hedview)
  target_link_libraries(kvl71_e2e_tests PRIVATE kvl71core kvl71version PNG::PNG)
  target_compile_definitions(kvl71_e2e_tests PRIVATE
    HEDVIEW_BINARY="$<TARGET_FILE:hedview>"
    KVL71_BUILD_DIR="${CMAKE_BINARY_DIR}"
    KVL71_HARDENED=$<BOOL:${KVL71_HARDENED}>)
endif()
