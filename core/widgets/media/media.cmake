# Opening media on a streaming platform: the decisions, the chooser sheet, the platform tiles
# and logos, and the gesture that opens an item.
target_sources(lyrette_widgets PRIVATE
  widgets/media/media_gesture_item.cpp widgets/media/media_gesture_item.h
  widgets/media/media_opener.cpp widgets/media/media_opener.h
  widgets/media/media_opening.cpp widgets/media/media_opening.h
  widgets/media/media_platforms_model.cpp widgets/media/media_platforms_model.h
  widgets/media/open_in_access.cpp widgets/media/open_in_access.h
  widgets/media/platform_logo.cpp widgets/media/platform_logo.h
  widgets/media/platform_tile_item.cpp widgets/media/platform_tile_item.h)

qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/media/MediaOpenGesture.qml
    widgets/media/MediaPlatformsCard.qml
    widgets/media/PlatformTiles.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/media/tests)
