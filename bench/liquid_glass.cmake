# The liquid renderer's per-frame CPU work: encoding a frame of glass shapes (analytic rows, or
# the rows of a matte), and the superellipse parameters of one shape. A changed frame of glass
# pays this once; aim well under a millisecond for a full frame of shapes.
add_executable(liquid_glass_bench liquid_glass_bench.cpp)
target_link_libraries(liquid_glass_bench PRIVATE halcy_liquid benchmark::benchmark_main)
lyrette_target_defaults(liquid_glass_bench)
