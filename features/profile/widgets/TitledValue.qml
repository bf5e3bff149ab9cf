import QtQuick
import Lyrette.Core

// A title at the start and its value at the end, 16 apart; the value moves under the title, 4
// below, when both do not fit on one line.
Item {
    id: titled

    property string title
    property var titleStyle: null
    property string value
    // Wraps the value's text view (a menu source, for instance); given the value's text item.
    property Component valueView: null

    readonly property bool stacked: titleText.implicitWidth + 16 + valueHolder.implicitWidth > titled.width

    implicitWidth: titleText.implicitWidth + 16 + valueHolder.implicitWidth
    implicitHeight: titled.stacked ? titleText.height + 4 + valueHolder.implicitHeight : Math.max(titleText.height, valueHolder.implicitHeight)

    Text {
        id: titleText
        width: titled.stacked ? titled.width : Math.min(implicitWidth, titled.width)
        text: titled.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: titled.titleStyle ? titled.titleStyle.font : AppThemeContext.textTheme.bodyLarge.font
        color: titled.titleStyle ? titled.titleStyle.color : AppThemeContext.colors.onSurface
        anchors.verticalCenter: titled.stacked ? undefined : parent.verticalCenter
    }

    Loader {
        id: valueHolder
        readonly property string value: titled.value
        x: titled.stacked ? 0 : titled.width - width
        y: titled.stacked ? titleText.height + 4 : (titled.height - height) / 2
        width: titled.stacked ? Math.min(implicitWidth, titled.width) : Math.min(implicitWidth, titled.width - titleText.width - 16)
        sourceComponent: titled.valueView !== null ? titled.valueView : valueText
    }

    Component {
        id: valueText
        Text {
            objectName: "titledValue"
            text: titled.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: AppThemeContext.textMuted.bodyMedium.font
            color: AppThemeContext.textMuted.bodyMedium.color
        }
    }
}
