import QtQuick
import QtQuick.Dialogs
import Lyrette.Core
import Lyrette.Profile

// The app's photo picker: one image file from the user's files through the desktop's file
// dialog.
PhotoPickPort {
    id: port

    objectName: "photoPickPort"
    onOpenRequested: dialog.open()

    FileDialog {
        id: dialog
        title: LocaleScope.texts.profileEditAvatarChange
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp)"]
        onAccepted: port.answer(dialog.selectedFile)
        onRejected: port.answer("")
    }
}
