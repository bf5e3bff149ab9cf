import QtQuick
import Lyrette.Core

// Nothing here yet: an illustration (or a glyph), the title, an optional body and an optional
// action, centred in the reading column.
ContentColumn {
    id: block

    property string icon
    // StateIllustrationKind, or -1 for none; a kind wins over the icon.
    property int illustration: -1
    property string title
    property string body
    property Component action: null
    property bool destructive: false

    implicitHeight: column.implicitHeight + 64
    height: implicitHeight

    Column {
        id: column
        y: 32
        x: 24
        width: parent.width - 48

        StateIllustration {
            objectName: "illustration"
            visible: block.illustration >= 0
            anchors.horizontalCenter: parent.horizontalCenter
            kind: Math.max(0, block.illustration)
            Accessible.ignored: true
        }

        Item {
            visible: block.illustration >= 0
            width: 1
            height: 24
        }

        IconGlyph {
            objectName: "glyph"
            visible: block.illustration < 0 && block.icon !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            name: block.icon
            size: 24
            color: block.destructive ? AppThemeContext.colors.error : AppThemeContext.colors.onSurfaceVariant
        }

        Item {
            visible: block.illustration < 0 && block.icon !== ""
            width: 1
            height: 16
        }

        Text {
            objectName: "title"
            width: parent.width
            text: block.title
            // Read in order: what is missing, then why, then what to do.
            Accessible.role: Accessible.Heading
            Accessible.name: block.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppThemeContext.textTheme.titleMedium.color
            font: AppThemeContext.textTheme.titleMedium.font
        }

        Item {
            visible: block.body !== ""
            width: 1
            height: 8
        }

        Text {
            objectName: "body"
            visible: block.body !== ""
            width: parent.width
            text: block.body
            Accessible.role: Accessible.StaticText
            Accessible.name: block.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppThemeContext.textMuted.bodyMedium.color
            font: AppThemeContext.textMuted.bodyMedium.font
        }

        Item {
            visible: block.action !== null
            width: 1
            height: 24
        }

        Loader {
            objectName: "action"
            active: block.action !== null
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: block.action
            focus: true
        }
    }
}
