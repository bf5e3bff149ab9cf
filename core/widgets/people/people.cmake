# Avatars and people: UserAvatar, its sizes and the name rules.
target_sources(lyrette_widgets PRIVATE
  widgets/people/person_display.cpp widgets/people/person_display.h)

qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/people/UserAvatar.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/people/tests)
