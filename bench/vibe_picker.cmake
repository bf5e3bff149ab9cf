# The vibe picker: CPU per frame while a mouse drags the ink across all six stops, against a
# plain rectangle dragged by the same mouse in the same window, and the frames the picker asks
# for at rest. Software scene graph as it is; OpenGL under the gpu wrapper:
#   scripts/test-gpu.sh build/bench/vibe_picker_bench
add_executable(vibe_picker_bench vibe_picker_bench.cpp)
target_link_libraries(vibe_picker_bench PRIVATE lyrette_widgets benchmark::benchmark)
lyrette_target_defaults(vibe_picker_bench)
