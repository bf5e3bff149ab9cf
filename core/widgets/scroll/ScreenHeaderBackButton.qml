import QtQuick
import Lyrette.Core

// The back button of detail pages; without an action it closes the sheet it lies in.
SkinGlyphButton {
    id: back

    property var backAction: null

    objectName: "backButton"
    icon: "arrow_back"
    tooltip: LocaleScope.texts.commonBack
    action: function () {
        if (typeof back.backAction === "function")
            back.backAction();
        else
            back.SheetStack.pop();
    }
}
