# The menu's motion (window-free, in halcy_menus beside the controller that drives it) and its
# layer in the overlay. Paths are relative to halcy/.
target_sources(halcy_menus PRIVATE
  menu_layer/menu_layer_frame.cpp menu_layer/menu_layer_frame.h
  menu_layer/menu_motion.cpp menu_layer/menu_motion.h
  menu_layer/menu_motion_geometry.cpp
  menu_layer/menu_motion_pointer.cpp)

add_subdirectory(menu_layer/tests)

# The layer view and the still menu of the gallery and the pixel probes.
target_sources(halcy_quick PRIVATE
  menu_layer/menu_blur_levels.cpp menu_layer/menu_blur_levels.h
  menu_layer/menu_faces.cpp menu_layer/menu_faces.h
  menu_layer/menu_layer_view.cpp menu_layer/menu_layer_view.h
  menu_layer/menu_rows_picture.cpp menu_layer/menu_rows_picture.h
  menu_layer/menu_still.cpp menu_layer/menu_still.h)
# The QML type registrations include the headers by file name.
target_include_directories(halcy_quick PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(halcy_quick PUBLIC halcy_menus)
