# Menus. halcy_menus is window-free: the entries and appearance, the presentation controller,
# the content and its layout, the tunings and the menu controller; the source item joins the
# Halcy module. Paths are relative to halcy/.
add_library(halcy_menus STATIC
  menus/menu_appearance.cpp menus/menu_appearance.h
  menus/menu_content.cpp menus/menu_content.h
  menus/menu_entries.cpp menus/menu_entries.h
  menus/menu_host.cpp menus/menu_host.h
  menus/menu_layout.cpp menus/menu_layout.h
  menus/menu_motion_port.h
  menus/menu_presentation.cpp menus/menu_presentation.h
  menus/menu_tuning.cpp menus/menu_tuning.h)
target_include_directories(halcy_menus PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(halcy_menus PUBLIC halcy_errors halcy_live halcy_motion halcy_theme halcy_glass
  halcy_flights halcy_context_menu Qt6::Core Qt6::Gui)
lyrette_target_defaults(halcy_menus)
# Batched at the end of halcy/, so sources other fragments add to halcy_menus join the batches.
cmake_language(DEFER CALL lyrette_unity halcy_menus)

add_subdirectory(menus/tests)

# The source item, in the Halcy QML module. Its type registration includes headers by name.
target_sources(halcy_quick PRIVATE menus/menu_source.cpp menus/menu_source.h)
target_include_directories(halcy_quick PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/menus)
target_link_libraries(halcy_quick PUBLIC halcy_menus)
# The presentation controller is a type of halcy_menus that QML names.
qt_extract_metatypes(halcy_menus)
