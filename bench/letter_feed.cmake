# The letter feed scrolling 2,000 letters against a bare ListView of the same delegates: CPU per
# frame, delegates alive and memory over passes (a timed harness; prints its figures).
add_executable(letter_feed_bench letter_feed_bench.cpp)
lyrette_target_defaults(letter_feed_bench)
target_link_libraries(letter_feed_bench PRIVATE lyrette_widgets lyrette_widgetsplugin Qt6::Quick)
