# Unit tests (one per module, under tests/prims, tests/host, tests/header)
# and end-to-end tests (tests/e2e) that run the built kvl71 in temporary folders.
# Labels pick a tier: `ctest -L unit` (seconds), `ctest -L e2e` (every
# end-to-end test), `ctest -L system` (the end-to-end tests that need system
# tools beyond the compiler and GoogleTest, labelled e2e-system: -L takes a
# regular expression, and a discovered test gets one label), and
# `ctest -L e2e -LE system` for the others.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB KVL71_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/*.cc)
add_library(kvl71testsupport STATIC ${KVL71_TEST_SUPPORT})
target_include_directories(kvl71testsupport PUBLIC tests src)
target_link_libraries(kvl71testsupport PUBLIC GTest::gtest)
target_compile_definitions(kvl71testsupport PUBLIC
  KVL71_BINARY="$<TARGET_FILE:kvl71>"
  KVL71_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

file(GLOB KVL71_UNIT_TESTS CONFIGURE_DEPENDS
  tests/prims/*_test.cc tests/host/*_test.cc tests/header/*_test.cc)
add_executable(kvl71_unit_tests ${KVL71_UNIT_TESTS})
target_link_libraries(kvl71_unit_tests PRIVATE kvl71core kvl71testsupport GTest::gtest_main)
gtest_discover_tests(kvl71_unit_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)

file(GLOB KVL71_E2E_TESTS CONFIGURE_DEPENDS tests/e2e/*_test.cc)
add_executable(kvl71_e2e_tests ${KVL71_E2E_TESTS})
target_link_libraries(kvl71_e2e_tests PRIVATE kvl71testsupport GTest::gtest_main)
add_dependencies(kvl71_e2e_tests kvl71)
# The end-to-end tests that need system tools, by test name, with the tools.
set(KVL71_SYSTEM_TESTS
  "Package.*"                      # dpkg-buildpackage, lintian, systemd-analyze, dpkg
  "Install.*"                      # cmake --install, dpkg-buildflags
  "Setup.*"                        # apt's package lists, a second build
  "Memcheck.*"                     # valgrind
  "ManualPages.*"                  # man, groff
  "Hedview.HtmlPageInABrowser*"    # chromium
  "NightlyJob.Confined*")          # bubblewrap
list(JOIN KVL71_SYSTEM_TESTS ":" KVL71_SYSTEM_FILTER)
gtest_discover_tests(kvl71_e2e_tests DISCOVERY_MODE PRE_TEST TEST_FILTER "-${KVL71_SYSTEM_FILTER}"
  PROPERTIES TIMEOUT 300 LABELS e2e)
gtest_discover_tests(kvl71_e2e_tests DISCOVERY_MODE PRE_TEST TEST_FILTER "${KVL71_SYSTEM_FILTER}"
  PROPERTIES TIMEOUT 300 LABELS e2e-system)

# A small run of the console alone, for the terminal tests: clears the
# console, writes progress lines for the names it is given, and may end with
# a fatal error.
add_executable(console_probe tests/tools/console_probe.cc)
target_link_libraries(console_probe PRIVATE kvl71core)
add_dependencies(kvl71_e2e_tests console_probe)
target_compile_definitions(kvl71_e2e_tests PRIVATE
  KVL71_CONSOLE_PROBE="$<TARGET_FILE:console_probe>"
  KVL71_BUILD_TYPE="$<CONFIG>")
