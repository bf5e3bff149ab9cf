# The library screen over 10,000 letters: time to its first frame, CPU per frame while its feed
# scrolls against a bare ListView of the same cards, and a narrowed search result to the
# updated list, in one run (software scene graph):
#   build/bench/library_screen_bench
add_executable(library_screen_bench ${CMAKE_CURRENT_LIST_DIR}/library_screen_bench.cpp)
lyrette_target_defaults(library_screen_bench)
target_link_libraries(library_screen_bench PRIVATE lyrette_library lyrette_libraryplugin
  lyrette_reads lyrette_readsplugin lyrette_widgets lyrette_widgetsplugin benchmark::benchmark)
