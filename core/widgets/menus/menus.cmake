# Context menus of the app: the design system's menu entries for a screen's actions, the menu
# viewport, and the region and source that open a screen's actions.
target_sources(lyrette_widgets PRIVATE
  widgets/menus/context_actions.cpp widgets/menus/context_actions.h
  widgets/menus/context_menu_action.h
  widgets/menus/context_menu_entries.cpp widgets/menus/context_menu_entries.h
  widgets/menus/context_menu_viewport.cpp widgets/menus/context_menu_viewport.h)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/menus/tests)
