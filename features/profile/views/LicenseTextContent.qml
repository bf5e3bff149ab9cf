import QtQuick
import Lyrette.Core
import Lyrette.Profile

// One package's licence texts, entry after entry (a hairline between two), each paragraph
// indented by its level or centred, with the file's own line breaks where they carry meaning.
// The paragraphs are made as they scroll into view; screen readers read each one.
Item {
    id: page

    objectName: "licenseTextContent"
    anchors.fill: parent

    function frame() {
        for (let item = page.parent; item; item = item.parent) {
            if (item.isSettingsPageScope === true)
                return item;
        }
        return null;
    }

    LicenseTextModel {
        id: license
        group: {
            const frame = page.frame();
            return frame && frame.license ? frame.license : null;
        }
    }

    ListView {
        id: list

        readonly property real sideInset: SettingsMetrics.sideInset(list.width)

        objectName: "licenseText"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: license.blocks
        header: SettingsPageHeading {
            width: list.width
            inset: list.sideInset
        }
        footer: Item {
            width: list.width
            height: 32  // the scroll scaffold's bottom air
        }

        delegate: Item {
            id: block

            required property var modelData
            readonly property bool divider: block.modelData.divider === true
            readonly property int indent: block.divider ? 0 : block.modelData.indent

            x: list.sideInset
            width: list.width - 2 * list.sideInset
            height: block.divider ? 33 : paragraph.height

            Hairline {
                visible: block.divider
                y: 16
                width: parent.width
            }
            Text {
                id: paragraph
                objectName: "licenseParagraph"
                visible: !block.divider
                width: parent.width
                leftPadding: block.indent > 0 ? 16 * block.indent : 0
                bottomPadding: 12
                horizontalAlignment: block.indent === -1 ? Text.AlignHCenter : Text.AlignLeft
                text: block.divider ? "" : block.modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: AppThemeContext.textTheme.bodyMedium.font
                color: AppThemeContext.colors.onSurface
                Accessible.role: Accessible.StaticText
                Accessible.name: paragraph.text
            }
        }
    }
}
