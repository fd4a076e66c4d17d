# The benchmark tools (make bench): the listing generator, the 512-byte floor
# reader, the run timer and the microbenchmarks. Built only with -DKVL71_BENCH=ON, so the
# normal build and CI need neither Google Benchmark nor the extra targets.
option(KVL71_BENCH "Build the benchmark tools and microbenchmarks" OFF)
if(KVL71_BENCH)
  find_package(benchmark REQUIRED)

  add_library(kvl71benchlines STATIC bench/listing_lines.cc)
  target_include_directories(kvl71benchlines PUBLIC bench)

  add_executable(kvl71_make_listings bench/make_listings.cc)
  target_link_libraries(kvl71_make_listings PRIVATE kvl71benchlines)

  add_executable(kvl71_floor_reader bench/floor_reader.cc)
  target_include_directories(kvl71_floor_reader PRIVATE src)
  add_executable(kvl71_bench_timer bench/timer.cc)

  add_executable(kvl71_micro_bench bench/micro_bench.cc bench/counting_new.cc)
  target_link_libraries(kvl71_micro_bench PRIVATE kvl71core kvl71benchlines benchmark::benchmark)
endif()
