import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The send button: an arrow, the waveform while the letter goes, or the count of recipients.
Item {
    id: arrow

    property var onSend: null
    // -1 none; 0 success once the letter is sealed.
    property int outcome: -1

    readonly property var state: ComposerScope.state
    readonly property bool hasOutcome: arrow.outcome >= 0
    readonly property bool busy: ComposerViews.sendBusy(arrow.state, arrow.hasOutcome)
    readonly property bool counted: ComposerViews.sendCounted(arrow.state, arrow.hasOutcome)
    readonly property bool canPress: ComposerViews.sendEnabled(arrow.state, arrow.hasOutcome)
    readonly property int count: ComposerViews.sendCount(arrow.state)
    readonly property string label: ComposerViews.sendLabel(arrow.state, LocaleScope.texts)
    // Who a fixed letter goes to: tells this Send from the others a screen reader meets.
    readonly property string recipients: arrow.state.recipientsLocked ? ComposerViews.lockedRecipients(arrow.state, LocaleScope.texts) : ""

    function send() {
        if (arrow.canPress && typeof arrow.onSend === "function")
            arrow.onSend();
    }

    implicitWidth: arrow.counted ? countButton.implicitWidth : AppThemeContext.tapZone
    implicitHeight: AppThemeContext.tapZone
    Behavior on implicitWidth  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 200
            easing.type: Easing.OutCubic
        }
    }

    Component {
        id: mark
        Item {
            implicitWidth: 20
            implicitHeight: 20
            WaveformLoader {
                objectName: "sendWave"
                anchors.centerIn: parent
                visible: arrow.busy
                size: 16
                animate: arrow.busy
                outcome: arrow.outcome
            }
            IconGlyph {
                objectName: "sendIcon"
                anchors.centerIn: parent
                visible: !arrow.busy
                name: "send"
                size: 20
            }
        }
    }

    KitButton {
        id: iconButton
        objectName: "sendIconButton"
        anchors.fill: parent
        visible: !arrow.counted
        variant: "ghost"
        action: arrow.canPress ? arrow.send : null
        accessibleName: arrow.label
        Accessible.description: arrow.recipients
        Loader {
            sourceComponent: mark
        }
    }

    KitButton {
        id: countButton
        objectName: "sendCountButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: arrow.counted
        variant: "primary"
        action: arrow.canPress ? arrow.send : null
        accessibleName: arrow.label
        Accessible.description: arrow.recipients
        Loader {
            sourceComponent: mark
        }
        Text {
            Accessible.ignored: true
            text: String(arrow.count)
            textFormat: Text.PlainText
            font: AppThemeContext.textTheme.labelLarge.font
            color: countButton.onFill
        }
    }
}
