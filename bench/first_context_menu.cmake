# The first context menu of a fresh process (and of a second start with its caches) against its
# tenth, ours and a bare Qt Quick popup of a plain rectangle, each side in fresh processes taking
# turns. OpenGL under the gpu wrapper:
#   scripts/test-gpu.sh taskset -c 0-2 build/bench/first_context_menu_bench [turns] [--liquid]
add_executable(first_context_menu_bench first_context_menu_bench.cpp)
lyrette_target_defaults(first_context_menu_bench)
target_link_libraries(first_context_menu_bench PRIVATE halcy_quick halcy_liquid_tier_items
  Qt6::Quick Qt6::QuickPrivate Qt6::Qml)
