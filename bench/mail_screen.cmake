# The mail tab's list page with 1,000 correspondents against a bare ListView of the same rows:
# first frame, CPU per frame while scrolling, one search keystroke
#   build/bench/mail_screen_bench [correspondents] [--first-frame-only [bare]]
add_executable(mail_screen_bench mail_screen_bench.cpp)
lyrette_target_defaults(mail_screen_bench)
target_link_libraries(mail_screen_bench PRIVATE lyrette_app_qml_modules lyrette_widgetsplugin
  Qt6::Quick)
