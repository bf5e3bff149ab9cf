# The signed-out shell screen with its floating bar while the tabs switch, CPU per frame on
# liquid glass against the same shell on flat glass in the same run. Run it under the gpu
# wrapper, where liquid glass loads: scripts/test-gpu.sh build/bench/liquid_shell_bench
add_executable(liquid_shell_bench liquid_shell_bench.cpp)
lyrette_target_defaults(liquid_shell_bench)
target_link_libraries(liquid_shell_bench PRIVATE lyrette_app_qml_modules lyrette_widgetsplugin
  halcy_liquid_tier_items Qt6::Quick)
