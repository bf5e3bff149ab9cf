# An open menu over the shell: CPU per frame while a menu opens and closes over the shell screen,
# against the shell alone in the same run, and the first frame after the press against one frame
# interval (build/bench/halcy_menu_layer_bench). Software scene graph as it is; OpenGL under the
# gpu wrapper: scripts/test-gpu.sh build/bench/halcy_menu_layer_bench, with --liquid under a
# glass scope that chooses liquid glass, the menu reading a plane over the shell.
add_executable(halcy_menu_layer_bench halcy_menu_layer_bench.cpp)
lyrette_target_defaults(halcy_menu_layer_bench)
target_link_libraries(halcy_menu_layer_bench PRIVATE lyrette_app_qml_modules lyrette_widgetsplugin
  halcy_quick halcy_liquid_tier_items Qt6::Quick)
