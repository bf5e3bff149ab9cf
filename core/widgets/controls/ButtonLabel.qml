import QtQuick
import Lyrette.Core

// A button's label: the text (in the destructive colour when asked), or a ready child view.
Item {
    id: label

    property string text
    property bool destructive: false
    property Component child: null

    implicitWidth: label.child ? loader.implicitWidth : caption.implicitWidth
    implicitHeight: label.child ? loader.implicitHeight : caption.implicitHeight

    Loader {
        id: loader
        active: label.child !== null
        sourceComponent: label.child
    }

    Text {
        id: caption
        objectName: "buttonLabelText"
        visible: label.child === null
        width: label.width
        text: label.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        color: label.destructive ? AppThemeContext.textDestructive.bodyMedium.color : AppThemeContext.colors.onSurface
        font: AppThemeContext.textTheme.bodyMedium.font
    }
}
