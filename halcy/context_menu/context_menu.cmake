# Context menus: the liquid field, the menu silhouette fusion with its worker pool and cache,
# the context-menu region's hold gesture and its preview placement (window-free,
# halcy_context_menu), and the region item (in halcy_quick). Included once,
# however many lists name it.
include_guard(GLOBAL)

halcy_library(halcy_context_menu WINDOW_FREE
  SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/context_menu_hold.cpp ${CMAKE_CURRENT_LIST_DIR}/context_menu_hold.h
  ${CMAKE_CURRENT_LIST_DIR}/context_menu_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/context_menu_placement.h
  ${CMAKE_CURRENT_LIST_DIR}/fusion_worker.cpp ${CMAKE_CURRENT_LIST_DIR}/fusion_worker.h
  ${CMAKE_CURRENT_LIST_DIR}/liquid_field.cpp ${CMAKE_CURRENT_LIST_DIR}/liquid_field.h
  ${CMAKE_CURRENT_LIST_DIR}/menu_fusion.cpp ${CMAKE_CURRENT_LIST_DIR}/menu_fusion.h
  ${CMAKE_CURRENT_LIST_DIR}/menu_silhouette.cpp ${CMAKE_CURRENT_LIST_DIR}/menu_silhouette.h
  USES halcy_glass halcy_motion)

# The region item: Halcy's QML module registers it by its header's file name.
target_sources(halcy_quick PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/context_menu_driver.cpp ${CMAKE_CURRENT_LIST_DIR}/context_menu_driver.h
  ${CMAKE_CURRENT_LIST_DIR}/context_menu_region.cpp ${CMAKE_CURRENT_LIST_DIR}/context_menu_region.h)
target_include_directories(halcy_quick PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# Its menu: the controller, the presentation controller and the motion.
target_link_libraries(halcy_quick PUBLIC halcy_menus)

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/context_menu_tests)
