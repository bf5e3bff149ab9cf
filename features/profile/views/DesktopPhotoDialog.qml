import QtQuick
import QtQuick.Dialogs
import Lyrette.Core
import Lyrette.Profile

// The desktop's file dialog for one image file, answering the photo picker that made it.
FileDialog {
    id: dialog

    required property PhotoPickPort port

    title: LocaleScope.texts.profileEditAvatarChange
    fileMode: FileDialog.OpenFile
    nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp)"]
    onAccepted: dialog.port.answer(dialog.selectedFile)
    onRejected: dialog.port.answer("")
}
