# The vibe picker: the window-free ink (axis, motion, body wave, track and silhouette, marbled
# ink), the choice logic and legend modes, and the painted bar item under VibePicker.qml.
target_sources(lyrette_widgets PRIVATE
  widgets/vibe_picker/ink_axis_logic.cpp widgets/vibe_picker/ink_axis_logic.h
  widgets/vibe_picker/ink_body_wave.cpp widgets/vibe_picker/ink_body_wave.h
  widgets/vibe_picker/ink_motion.cpp widgets/vibe_picker/ink_motion.h
  widgets/vibe_picker/ink_raster.cpp widgets/vibe_picker/ink_raster.h
  widgets/vibe_picker/ink_track.cpp widgets/vibe_picker/ink_track.h
  widgets/vibe_picker/marbled_ink.cpp widgets/vibe_picker/marbled_ink.h
  widgets/vibe_picker/vibe_ink_axis.cpp widgets/vibe_picker/vibe_ink_axis.h
  widgets/vibe_picker/vibe_picker_logic.cpp widgets/vibe_picker/vibe_picker_logic.h
  widgets/vibe_picker/vibe_stops.cpp widgets/vibe_picker/vibe_stops.h)

qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/vibe_picker/VibeLegend.qml
    widgets/vibe_picker/VibePicker.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/vibe_picker/tests)
