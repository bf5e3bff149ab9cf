# The reaction panel: the choices on the glass segmented control and the reply message, over
# their window-free models.
target_sources(lyrette_widgets PRIVATE
  widgets/reactions/reaction_panel_items.cpp widgets/reactions/reaction_panel_items.h
  widgets/reactions/reaction_panel_model.cpp widgets/reactions/reaction_panel_model.h)

qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/reactions/ReactionMessageSection.qml
    widgets/reactions/ReactionPanel.qml
    widgets/reactions/ReactionSegmentCell.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/reactions/tests)
