# Slot images: the app's one loader of remote pictures and the held image.
target_sources(lyrette_widgets PRIVATE
  widgets/images/image_decode.cpp widgets/images/image_decode.h
  widgets/images/image_loader.cpp widgets/images/image_loader.h
  widgets/images/round_slot_image.cpp widgets/images/round_slot_image.h
  widgets/images/slot_image.cpp widgets/images/slot_image.h
  widgets/images/slot_picture.cpp widgets/images/slot_picture.h)

qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/images/HeldImage.qml
    widgets/images/SlotImage.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/images/tests)
