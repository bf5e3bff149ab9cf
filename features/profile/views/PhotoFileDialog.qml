import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The app's photo picker: one image file from the user's files through the desktop's file
// dialog. The dialog, and the dialogs module under it, load the first time it opens rather
// than with every page that offers a photo.
PhotoPickPort {
    id: port

    property QtObject dialog: null

    objectName: "photoPickPort"
    onOpenRequested: {
        if (!port.dialog) {
            const made = Qt.createComponent("DesktopPhotoDialog.qml");
            if (made.status === Component.Ready)
                port.dialog = made.createObject(port, {
                        "port": port
                    });
            if (!port.dialog) {
                // Told as a cancelled pick, so the flow waiting for it goes on.
                console.warn("[Photo] The file dialog did not load: " + made.errorString());
                port.answer("");
                return;
            }
        }
        port.openDialog(port.dialog);
    }
    // Qt's own dialog lives in the window: a page that goes takes its dialog with it.
    Component.onDestruction: if (port.dialog)
        port.dialog.close()
    // The app's theme, also when it changes while the dialog is up.
    AppThemeContext.onChanged: if (port.dialog)
        port.dress()
}
