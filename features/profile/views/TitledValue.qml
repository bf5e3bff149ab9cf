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

    // The value's own width, measured apart: an eliding text made at width 0 (a value that
    // arrives after the row was laid out) reports an implicit width of 0 until its text changes.
    readonly property real valueWidth: titled.valueView !== null ? (valueHolder.item ? valueHolder.item.implicitWidth : 0) : Math.ceil(valueMetrics.advanceWidth)
    readonly property bool stacked: titleText.implicitWidth + 16 + titled.valueWidth > titled.width

    implicitWidth: titleText.implicitWidth + 16 + titled.valueWidth
    // The title's and the value's heights are taken when they change: read inside this binding,
    // the texts would lay themselves out mid-evaluation and report a binding loop.
    property real _titleHeight: 0
    property real _valueHeight: 0
    implicitHeight: titled.stacked ? titled._titleHeight + 4 + titled._valueHeight : Math.max(titled._titleHeight, titled._valueHeight)

    Text {
        id: titleText
        width: titled.stacked ? titled.width : Math.min(implicitWidth, titled.width)
        text: titled.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: titled.titleStyle ? titled.titleStyle.font : AppThemeContext.textTheme.bodyLarge.font
        color: titled.titleStyle ? titled.titleStyle.color : AppThemeContext.colors.onSurface
        anchors.verticalCenter: titled.stacked ? undefined : parent.verticalCenter
        onHeightChanged: titled._titleHeight = height
        Component.onCompleted: titled._titleHeight = height
    }

    Loader {
        id: valueHolder
        readonly property string value: titled.value
        x: titled.stacked ? 0 : titled.width - width
        // Centred by an anchor rather than from the row's height, which follows this one.
        y: titled.stacked ? titleText.height + 4 : 0
        anchors.verticalCenter: titled.stacked ? undefined : parent.verticalCenter
        width: titled.stacked ? Math.min(titled.valueWidth, titled.width) : Math.min(titled.valueWidth, titled.width - titleText.width - 16)
        sourceComponent: titled.valueView !== null ? titled.valueView : valueText
        onImplicitHeightChanged: titled._valueHeight = implicitHeight
        Component.onCompleted: titled._valueHeight = implicitHeight
    }

    TextMetrics {
        id: valueMetrics
        text: titled.value
        font: AppThemeContext.textMuted.bodyMedium.font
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
