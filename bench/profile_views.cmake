# The digest hour's day wave dragged by a mouse, against 24 plain bars of QML rectangles
# following the same mouse; the avatar crop area moved, against a plain clipped Image moved by
# the same offsets. CPU per frame including the render, software scene graph.
add_executable(profile_views_bench profile_views_bench.cpp)
target_link_libraries(profile_views_bench PRIVATE lyrette_profile benchmark::benchmark)
lyrette_target_defaults(profile_views_bench)
