# Context menus: the liquid field, the menu silhouette fusion with its worker pool and cache,
# and the context-menu region's hold gesture. Window-free; part of halcy_core. Included once,
# however many lists name it.
include_guard(GLOBAL)

target_sources(halcy_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/liquid_field.cpp ${CMAKE_CURRENT_LIST_DIR}/liquid_field.h
  ${CMAKE_CURRENT_LIST_DIR}/menu_silhouette.cpp ${CMAKE_CURRENT_LIST_DIR}/menu_silhouette.h
  ${CMAKE_CURRENT_LIST_DIR}/fusion_worker.cpp ${CMAKE_CURRENT_LIST_DIR}/fusion_worker.h
  ${CMAKE_CURRENT_LIST_DIR}/menu_fusion.cpp ${CMAKE_CURRENT_LIST_DIR}/menu_fusion.h
  ${CMAKE_CURRENT_LIST_DIR}/context_menu_hold.cpp ${CMAKE_CURRENT_LIST_DIR}/context_menu_hold.h
  ${CMAKE_CURRENT_LIST_DIR}/context_menu_placement.cpp ${CMAKE_CURRENT_LIST_DIR}/context_menu_placement.h)

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/context_menu_tests)
