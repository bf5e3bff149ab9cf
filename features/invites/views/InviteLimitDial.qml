import QtQuick
import Halcy
import Lyrette.Core
import Lyrette.Invites

// How many people may join with a new invite: a horizontal wheel of "no limit" and 1 to 100
// in perspective, turned by dragging, the mouse wheel, a tap on a slot, the arrow keys or the
// accessibility actions; a tap on the centred slot (or Enter) types a number instead.
// `picked` reports every change of the value (a number, or null for no limit).
FocusScope {
    id: dial

    signal picked(var value)

    readonly property var value: wheelModel.value
    readonly property LimitDialModel model: wheelModel
    // The ground the edge fades melt into: the card's colour.
    property color ground: AppThemeContext.colors.surfaceContainer
    readonly property real radius: Math.max(1, dial.width * 2.5 / 2)

    implicitWidth: 320
    implicitHeight: 48
    height: 48
    activeFocusOnTab: true

    Accessible.role: Accessible.Slider
    Accessible.name: LocaleScope.texts.inviteLimitQuestion
    Accessible.description: wheelModel.describe(wheelModel.value, LocaleScope.texts)
    // The slider role offers the steps itself; handlers would list each a second time.
    function accessibleIncreaseAction() {
        wheelModel.increase();
    }
    function accessibleDecreaseAction() {
        wheelModel.decrease();
    }

    Keys.onLeftPressed: wheelModel.decrease()
    Keys.onRightPressed: wheelModel.increase()
    Keys.onReturnPressed: wheelModel.tap(dial.width / 2, dial.width)
    Keys.onEnterPressed: wheelModel.tap(dial.width / 2, dial.width)
    Keys.onSpacePressed: wheelModel.tap(dial.width / 2, dial.width)

    LimitDialModel {
        id: wheelModel
        objectName: "limitWheel"
        reducedMotion: Motion.reduced
        onPicked: value => dial.picked(value)
        onEditingChanged: {
            if (wheelModel.editing) {
                field.text = wheelModel.fieldText;
                field.input.forceActiveFocus();
                field.input.selectAll();
            } else if (field.input.activeFocus) {
                dial.forceActiveFocus();
            }
        }
    }

    Item {
        id: wheel
        anchors.fill: parent
        clip: true
        enabled: !wheelModel.editing
        opacity: wheelModel.editing ? 0 : 1
        Accessible.ignored: true

        Behavior on opacity  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 150
                easing.type: wheelModel.editing ? Easing.InCubic : Easing.OutCubic
            }
        }

        Repeater {
            model: wheelModel.slots

            Item {
                id: slot
                required property int index
                // The slot's place on the drum, in radians from the front.
                readonly property real theta: (slot.index - wheelModel.position) * wheelModel.slotExtent / dial.radius
                readonly property real depth: dial.radius * (1 - Math.cos(slot.theta))
                readonly property real perspective: 1 / (1 + 0.003 * slot.depth)

                visible: Math.abs(slot.theta) < Math.PI / 2
                width: wheelModel.slotExtent
                height: dial.height
                x: dial.width / 2 + dial.radius * Math.sin(slot.theta) * slot.perspective - width / 2
                transform: Scale {
                    origin.x: wheelModel.slotExtent / 2
                    origin.y: dial.height / 2
                    xScale: Math.max(0, Math.cos(slot.theta)) * slot.perspective
                    yScale: slot.perspective
                }

                IconGlyph {
                    visible: slot.index === 0
                    anchors.centerIn: parent
                    name: "all_inclusive"
                    size: 20
                    color: AppThemeContext.colors.onSurface
                }

                Text {
                    visible: slot.index > 0
                    anchors.centerIn: parent
                    text: String(slot.index)
                    textFormat: Text.PlainText
                    color: wheelModel && slot.index === wheelModel.index ? AppThemeContext.colors.onSurface : AppThemeContext.colors.onSurfaceVariant
                    font: AppThemeContext.textTheme.titleMedium.font
                }
            }
        }

        // Pointer input for the whole dial: taps, drags and the mouse wheel.
        TapHandler {
            // The dial keeps its taps: nothing behind it (the sheet's barrier) sees them.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onPressedChanged: pressed ? wheelModel.hold() : wheelModel.release()
            onTapped: eventPoint => wheelModel.tap(eventPoint.position.x, dial.width)
        }

        DragHandler {
            id: drag
            target: null
            yAxis.enabled: false
            property real last: 0
            onActiveChanged: {
                if (drag.active) {
                    drag.last = 0;
                    wheelModel.dragStart();
                } else {
                    wheelModel.dragEnd(drag.centroid.velocity.x);
                }
            }
            onActiveTranslationChanged: {
                if (!drag.active)
                    return;
                wheelModel.dragUpdate(drag.activeTranslation.x - drag.last);
                drag.last = drag.activeTranslation.x;
            }
            onCanceled: wheelModel.dragCancel()
        }

        WheelHandler {
            acceptedDevices: PointerDevice.Mouse
            target: null
            // One notch (120) turns one slot; down raises the value.
            onWheel: event => {
                wheelModel.wheel(-event.angleDelta.y * wheelModel.slotExtent / 120, true);
                event.accepted = true;
            }
        }
    }

    Rectangle {
        width: 80
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0
                color: dial.ground
            }
            GradientStop {
                position: 1
                color: Qt.rgba(dial.ground.r, dial.ground.g, dial.ground.b, 0)
            }
        }
    }

    Rectangle {
        x: parent.width - width
        width: 80
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0
                color: Qt.rgba(dial.ground.r, dial.ground.g, dial.ground.b, 0)
            }
            GradientStop {
                position: 1
                color: dial.ground
            }
        }
    }

    // The centre mark.
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - 2 - height
        width: 24
        height: 2
        radius: 1
        color: dial.activeFocus ? AppThemeContext.colors.primary : AppThemeContext.colors.onSurfaceVariant
    }

    // The focus ring while the wheel has the keyboard.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        visible: dial.activeFocus && !wheelModel.editing && HalcyFocusHighlight.keyboard
        color: "transparent"
        radius: 12
        border.width: 2
        border.color: HalcyFocusHighlight.color
    }

    AppTextField {
        id: field
        objectName: "inviteLimitField"
        anchors.centerIn: parent
        width: 128
        visible: opacity > 0
        opacity: wheelModel.editing ? 1 : 0
        hint: "1-100"
        maximumLength: 3
        submitted: function (text) {
            wheelModel.commit(text);
        }
        // The key that submitted stops here: on the dial it would open the field again.
        Keys.onReturnPressed: event => event.accepted = true
        Keys.onEnterPressed: event => event.accepted = true

        Behavior on opacity  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 150
                easing.type: wheelModel.editing ? Easing.OutCubic : Easing.InCubic
            }
        }

        Binding {
            target: field.input
            property: "validator"
            value: digits
        }
        Binding {
            target: field.input
            property: "inputMethodHints"
            value: Qt.ImhDigitsOnly
        }
        Binding {
            target: field.input
            property: "horizontalAlignment"
            value: TextInput.AlignHCenter
        }

        RegularExpressionValidator {
            id: digits
            regularExpression: /[0-9]{0,3}/
        }

        Connections {
            target: field.input
            function onActiveFocusChanged() {
                if (!field.input.activeFocus && wheelModel.editing)
                    wheelModel.commit(field.input.text);
            }
        }
    }
}
