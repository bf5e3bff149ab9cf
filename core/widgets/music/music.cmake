# Music cards: how media items are shown (MediaDisplay, the card data), the cover glow, and the
# card, cover and row views; the feed's section header and the composer's slot line.
target_sources(lyrette_widgets PRIVATE
  widgets/music/art_light.cpp widgets/music/art_light.h
  widgets/music/media_display.cpp widgets/music/media_display.h
  widgets/music/music_card_box.cpp widgets/music/music_card_box.h
  widgets/music/music_card_data.cpp widgets/music/music_card_data.h
  widgets/music/music_card_lines.cpp widgets/music/music_card_lines.h
  widgets/music/music_card_view.cpp widgets/music/music_card_view.h)

qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/music/AlbumArt.qml
    widgets/music/FeedSectionHeader.qml
    widgets/music/MusicFeedItem.qml
    widgets/music/NoteQuote.qml
    widgets/music/PickRow.qml
    widgets/music/SlotLine.qml
    widgets/music/TrackRow.qml
    widgets/music/VibeMark.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/music/tests)
