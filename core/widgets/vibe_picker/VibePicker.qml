import QtQuick
import Halcy
import Lyrette.Core

// The six-stop vibe choice: a bar of liquid ink split into the six vibe colours, quietest on the
// left, with a legend under it. Pressing, dragging, tapping and the arrow keys move the ink blob;
// the picker previews the stop under the finger and reports each finished choice through
// changed(vibe) — a vibe name, or "" when the current vibe was picked again. It never changes
// `value` itself: the owner stores the report and hands it back.
Column {
    id: picker

    // "sadness", "peacefulness", "tenderness", "joy", "power", "tension", or "" for none.
    property string value: ""
    // The vibe shown now: the one under the finger while pressing or carrying, else the value.
    readonly property alias shown: bar.shown
    // Set to force the platform's request to disable animations on or off.
    property alias reduceMotion: bar.reduceMotion

    signal changed(string vibe)

    readonly property var labels: [LocaleScope.texts.vibeSadness, LocaleScope.texts.vibePeacefulness, LocaleScope.texts.vibeTenderness, LocaleScope.texts.vibeJoy, LocaleScope.texts.vibePower, LocaleScope.texts.vibeTension]

    spacing: 4

    Item {
        width: picker.width
        height: picker.AppThemeContext.tapZone

        VibeInkAxis {
            id: bar
            objectName: "vibe-ink-body"
            anchors.fill: parent
            value: picker.value
            outlineColor: picker.AppThemeContext.colors.outlineVariant
            rightToLeft: picker.LayoutMirroring.enabled || Qt.application.layoutDirection === Qt.RightToLeft
            onPicked: vibe => picker.changed(vibe)
            // The keyboard's stop: a screen reader hears the picker and the vibe it shows.
            Accessible.role: Accessible.Grouping
            Accessible.name: LocaleScope.texts.searchOperatorVibe
            Accessible.description: bar.active >= 0 ? picker.labels[bar.active] : ""
        }

        // The stops' accessible nodes, each over its own cell of the strip; nothing visible.
        Row {
            anchors.fill: parent
            LayoutMirroring.enabled: false
            Repeater {
                model: 6
                Item {
                    required property int index
                    width: bar.width / 6
                    height: bar.height
                    Accessible.role: Accessible.Button
                    Accessible.name: picker.labels[index]
                    Accessible.selectable: true
                    Accessible.selected: bar.active === index
                    // The role offers the press action; a handler would list it a second time.
                    function accessiblePressAction() {
                        bar.select(index);
                    }
                }
            }
        }

        // Keyboard focus only.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            visible: bar.focusRing
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: HalcyFocusHighlight.color
        }
    }

    VibeLegend {
        width: picker.width
        labels: picker.labels
        shownIndex: ["sadness", "peacefulness", "tenderness", "joy", "power", "tension"].indexOf(bar.shown)
        bar: bar
    }
}
