# The vibe picker: the window-free ink (axis, motion, body wave, track and silhouette, marbled
# ink), the choice logic and legend modes, and the painted bar item under VibePicker.qml.
target_sources(lyrette_core PRIVATE
  widgets/vibe_picker/ink_axis_logic.cpp widgets/vibe_picker/ink_axis_logic.h
  widgets/vibe_picker/ink_body_wave.cpp widgets/vibe_picker/ink_body_wave.h
  widgets/vibe_picker/ink_motion.cpp widgets/vibe_picker/ink_motion.h
  widgets/vibe_picker/ink_track.cpp widgets/vibe_picker/ink_track.h
  widgets/vibe_picker/marbled_ink.cpp widgets/vibe_picker/marbled_ink.h
  widgets/vibe_picker/vibe_picker_logic.cpp widgets/vibe_picker/vibe_picker_logic.h
  widgets/vibe_picker/vibe_stops.cpp widgets/vibe_picker/vibe_stops.h)

add_subdirectory(widgets/vibe_picker/tests)
