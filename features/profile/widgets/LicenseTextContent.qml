import QtQuick
import Lyrette.Core
import Lyrette.Profile

// One package's licence texts, entry after entry, each paragraph indented by its level or
// centred.
SettingsBody {
    id: page

    objectName: "licenseTextContent"

    function frame() {
        for (let item = page.parent; item; item = item.parent) {
            if (item.isSettingsPageScope === true)
                return item;
        }
        return null;
    }
    readonly property var group: {
        const frame = page.frame();
        return frame && frame.license ? frame.license : null;
    }

    Repeater {
        model: page.group ? page.group.entries : []
        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            width: parent ? parent.width : 0

            Item {
                visible: entry.index > 0
                width: parent.width
                height: 33
                Hairline {
                    y: 16
                    width: parent.width
                }
            }
            Repeater {
                model: entry.modelData
                delegate: Text {
                    required property var modelData
                    width: entry.width - leftPadding
                    leftPadding: modelData.indent > 0 ? 16 * modelData.indent : 0
                    bottomPadding: 12
                    horizontalAlignment: modelData.indent === -1 ? Text.AlignHCenter : Text.AlignLeft
                    text: modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppThemeContext.textTheme.bodyMedium.font
                    color: AppThemeContext.colors.onSurface
                }
            }
        }
    }
}
