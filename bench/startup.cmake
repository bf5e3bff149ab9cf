# A signed-in start to the first frame showing filled rows (library tab and mail list) against a
# bare ListView window (bare_window_probe --list), each a fresh process
# (build/bench/startup_bench under a display).
qt_add_executable(startup_probe startup_probe.cpp)
lyrette_target_defaults(startup_probe)
target_link_libraries(startup_probe PRIVATE lyrette_app_modules)
add_executable(startup_bench startup_bench.cpp)
lyrette_target_defaults(startup_bench)
target_link_libraries(startup_bench PRIVATE Qt6::Core)
target_include_directories(startup_bench PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(startup_bench startup_probe bare_window_probe)
