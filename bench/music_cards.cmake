# Scrolling a list of 2,000 music cards against a bare ListView of Rectangle, Text and Image
# delegates with the same content, CPU per frame in the same run (software scene graph):
#   build/bench/music_cards_bench
add_executable(music_cards_bench ${CMAKE_CURRENT_LIST_DIR}/music_cards_bench.cpp)
lyrette_target_defaults(music_cards_bench)
target_link_libraries(music_cards_bench PRIVATE lyrette_widgets lyrette_widgetsplugin benchmark::benchmark)
