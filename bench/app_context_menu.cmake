# A mail row's context menu in the real app, first against tenth, flat or liquid glass, fresh and on
# a second start, beside a bare Popup in the same run (each a fresh process taking turns). OpenGL
# under the gpu wrapper:
#   scripts/test-gpu.sh taskset -c 0-2 build/bench/app_context_menu_bench [turns] [--liquid]
qt_add_executable(context_menu_probe context_menu_probe.cpp)
lyrette_target_defaults(context_menu_probe)
target_link_libraries(context_menu_probe PRIVATE lyrette_app_modules Qt6::GuiPrivate)
add_executable(app_context_menu_bench app_context_menu_bench.cpp)
lyrette_target_defaults(app_context_menu_bench)
target_link_libraries(app_context_menu_bench PRIVATE Qt6::Core)
add_dependencies(app_context_menu_bench context_menu_probe bare_window_probe)
target_include_directories(app_context_menu_bench PRIVATE ${PROJECT_SOURCE_DIR})
