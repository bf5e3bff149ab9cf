# The menu's motion and its layer in the overlay. Paths are relative to halcy/.
target_sources(halcy_core PRIVATE
  menu_layer/menu_vocabulary.cpp menu_layer/menu_vocabulary.h
  menu_layer/menu_fusion.cpp menu_layer/menu_fusion.h
  menu_layer/menu_motion.cpp menu_layer/menu_motion.h
  menu_layer/menu_motion_geometry.cpp
  menu_layer/menu_motion_pointer.cpp
  menu_layer/menu_layer_frame.cpp menu_layer/menu_layer_frame.h)

add_subdirectory(menu_layer/tests)
