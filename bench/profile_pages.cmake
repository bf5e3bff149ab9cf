# The profile pages (root, About, Blocked with 500 people, licences) against bare Qt columns
# and lists of the same texts: first frame with content (build/bench/profile_pages_bench).
add_executable(profile_pages_bench profile_pages_bench.cpp)
lyrette_target_defaults(profile_pages_bench)
target_link_libraries(profile_pages_bench PRIVATE lyrette_app_qml_modules lyrette_widgetsplugin
  Qt6::Quick)
