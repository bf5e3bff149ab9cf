# A keystroke in the letter editor to its updated hint list (a mention typed among 200 friends),
# against the same keystroke in a bare TextEdit in the same window (Google Benchmark; compare the
# two times: aim at most 2x, and under one frame).
add_executable(composer_bench composer_bench.cpp)
target_link_libraries(composer_bench PRIVATE lyrette_composer lyrette_widgets benchmark::benchmark
  Qt6::Quick)
lyrette_target_defaults(composer_bench)
