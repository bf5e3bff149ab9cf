# The conversation screen over 2,000 letters opened at a place in the middle of the thread: time
# to the first frame showing that place, and CPU per frame while its reversed feed scrolls
# against a bare reversed ListView of the same thread letters, in one run (software scene
# graph):
#   build/bench/conversation_screen_bench
add_executable(conversation_screen_bench ${CMAKE_CURRENT_LIST_DIR}/conversation_screen_bench.cpp)
lyrette_target_defaults(conversation_screen_bench)
target_link_libraries(conversation_screen_bench PRIVATE lyrette_mail lyrette_mailplugin
  lyrette_composer lyrette_composerplugin
  lyrette_reads lyrette_readsplugin lyrette_core lyrette_coreplugin benchmark::benchmark)
