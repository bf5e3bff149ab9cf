# A tab bar and a 600 x 400 sheet under liquid glass during a lens drag, per frame (CPU including
# the scene's render and read-back), against the same shapes as flat rounded rectangles in the
# same run; the sheet's counter shows that a still layer does not encode again. Run it under the
# gpu wrapper: scripts/test-gpu.sh build/bench/liquid_layer_bench (llvmpipe, OpenGL).
add_executable(liquid_layer_bench liquid_layer_bench.cpp)
target_link_libraries(liquid_layer_bench PRIVATE halcy_liquid_items halcy_liquid_itemsplugin Qt6::Qml Qt6::Quick
  benchmark::benchmark)
lyrette_target_defaults(liquid_layer_bench)
