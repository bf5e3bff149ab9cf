# A tab bar's glass with its lens sliding, per frame, through the liquid tier's views against the
# flat host in the same run (CPU per frame including the scene's render). On the software scene
# graph the liquid layers draw no glass, so this measures the liquid views' assembly and feeding;
# under the gpu wrapper (scripts/test-gpu.sh build/bench/liquid_tier_bench) it renders on OpenGL.
add_executable(liquid_tier_bench liquid_tier_bench.cpp)
target_link_libraries(liquid_tier_bench PRIVATE halcy_liquid_tier_items benchmark::benchmark)
lyrette_target_defaults(liquid_tier_bench)
