# A menu opening out of its button: the fused silhouette of every frame computed on the GUI
# thread, then with the fusion workers computing three frames ahead, against the frame interval
# and against a bare Qt union of the same two rounded rectangles.
#   build/bench/context_menu_fusion_bench
add_executable(context_menu_fusion_bench context_menu_fusion_bench.cpp)
lyrette_target_defaults(context_menu_fusion_bench)
target_link_libraries(context_menu_fusion_bench PRIVATE halcy_core lyrette_bench_qt_main)
