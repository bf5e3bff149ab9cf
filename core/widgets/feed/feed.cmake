# The letter feed: its published geometry and placements, the window-free layout, the
# controller, follow-the-tail and the view.
target_sources(lyrette_widgets PRIVATE
  widgets/feed/feed_geometry.cpp widgets/feed/feed_geometry.h
  widgets/feed/feed_layout_engine.cpp widgets/feed/feed_layout_engine.h
  widgets/feed/follow_tail.cpp widgets/feed/follow_tail.h
  widgets/feed/letter_feed_controller.cpp widgets/feed/letter_feed_controller.h
  widgets/feed/letter_feed_view.cpp widgets/feed/letter_feed_view.h)

qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/feed/LetterFeed.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/feed/tests)
