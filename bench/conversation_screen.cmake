# The conversation screen over 2,000 letters opened at a place in the middle of the thread
# against a bare reversed ListView of the same thread letters, the two taking turns in one run
# (software scene graph): time and CPU to the first frame showing that place, and CPU per frame
# while each scrolls:
#   build/bench/conversation_screen_bench [turns] [letters]
add_executable(conversation_screen_bench ${CMAKE_CURRENT_LIST_DIR}/conversation_screen_bench.cpp)
lyrette_target_defaults(conversation_screen_bench)
target_link_libraries(conversation_screen_bench PRIVATE lyrette_mail lyrette_mailplugin
  lyrette_composer lyrette_composerplugin
  lyrette_reads lyrette_readsplugin lyrette_widgets lyrette_widgetsplugin benchmark::benchmark)
