# Slot images: 200 remote pictures decoding through the app's image loader while the UI
# thread keeps its pace (its longest stall printed), against plain Qt Image items with
# asynchronous loading in the same run.
add_executable(slot_images_bench slot_images_bench.cpp)
lyrette_target_defaults(slot_images_bench)
target_link_libraries(slot_images_bench PRIVATE lyrette_widgets lyrette_widgetsplugin)
