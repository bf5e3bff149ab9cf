# The mail tab's list page with 1,000 correspondents against a bare ListView of the same rows:
# first frame, CPU per frame while scrolling, search keystrokes against a filter proxy
#   build/bench/mail_screen_bench [correspondents] [--first-frame-only [bare]] [--search-only [mail|bare]]
add_executable(mail_screen_bench mail_screen_bench.cpp)
lyrette_target_defaults(mail_screen_bench)
target_link_libraries(mail_screen_bench PRIVATE lyrette_app_qml_modules lyrette_widgetsplugin
  Qt6::Quick)
