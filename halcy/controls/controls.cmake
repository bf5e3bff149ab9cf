# Glass controls: the touch recognizer, control states and the flex press motion (window-free);
# the touch listener, press, focus ring, control host and glass button (halcy_controls_items).
# Paths are relative to halcy/.

halcy_library(halcy_controls WINDOW_FREE
  SOURCES
    controls/control_state.cpp controls/control_state.h
    controls/glass_button_motion.cpp controls/glass_button_motion.h
    controls/touch_recognizer.cpp controls/touch_recognizer.h
  USES halcy_motion halcy_theme halcy_glass
  FACE controls/glass_button_motion.h)

halcy_library(halcy_controls_items QML_TYPES
  SOURCES
    controls/control_focus.cpp controls/control_focus.h
    controls/control_host.cpp controls/control_host.h
    controls/focus_highlight.cpp controls/focus_highlight.h
    controls/glass_button.cpp controls/glass_button.h
    controls/press.cpp controls/press.h
    controls/touch_listener.cpp controls/touch_listener.h
  USES halcy_controls halcy_glass halcy_glass_items halcy_live_items halcy_motion_items halcy_theme_items halcy_flights_items halcy_glyphs_items halcy_painting_items
  PRIVATE_LINKS Qt6::QuickPrivate
  FACE controls/control_focus.h controls/focus_highlight.h controls/press.h)
