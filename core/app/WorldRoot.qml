import QtQuick
import Lyrette.Core

// Home of the app role. The signed-in shell and the sign-in screen mount here once built;
// until then it shows the product name below the title strip, which moves the window.
Item {
    id: root

    Text {
        anchors.centerIn: parent
        text: "Lyrette"
        textFormat: Text.PlainText
        color: AppThemeContext.colors.onSurface
        font: AppThemeContext.textTheme.headlineMedium.font
    }

    WindowDragRegion {}
}
