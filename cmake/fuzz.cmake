# libFuzzer targets (fuzz/*_fuzzer.cc), built only with clang and only when
# asked for: configure a build folder of its own with
#   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKVL71_FUZZ=ON
# and build the target kvl71_fuzzers (or run `make fuzz`).
option(KVL71_FUZZ "Build the libFuzzer targets under fuzz/ (clang only)" OFF)

if(KVL71_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KVL71_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  # The library is instrumented for coverage and checked by ASan and UBSan;
  # everything that links it gets the sanitizer runtimes.
  set(KVL71_FUZZ_SANITIZERS address,undefined)
  # clang 14 with libstdc++ has no std::source_location; fuzz/compat has one.
  target_include_directories(kvl71core SYSTEM BEFORE PUBLIC fuzz/compat)
  target_compile_options(kvl71core PUBLIC
    -fsanitize=fuzzer-no-link,${KVL71_FUZZ_SANITIZERS}
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kvl71core INTERFACE -fsanitize=${KVL71_FUZZ_SANITIZERS})

  file(GLOB KVL71_FUZZ_SOURCES CONFIGURE_DEPENDS fuzz/*_fuzzer.cc)
  add_custom_target(kvl71_fuzzers)
  foreach(source ${KVL71_FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source} fuzz/fuzz_support.cc
      tests/support/in_process.cc tests/support/exact_number.cc tests/support/line_model.cc)
    target_include_directories(${name} PRIVATE fuzz tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,${KVL71_FUZZ_SANITIZERS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,${KVL71_FUZZ_SANITIZERS})
    target_link_libraries(${name} PRIVATE kvl71core)
    add_dependencies(kvl71_fuzzers ${name})
  endforeach()
endif()
