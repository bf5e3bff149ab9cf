import QtQuick
import Halcy
import Lyrette.Core

// A segmented control of text labels with the selected segment on the selection ground; at the
// tap zone's height. Disabled (enabled false) it ignores taps and dims, the selection still shows. Arrow keys
// move the selection.
FocusScope {
    id: segmented

    property var labels: []
    property int selectedIndex: 0
    // What the choice is about, for screen readers.
    property string accessibleName
    signal changed(int index)

    readonly property bool interactive: segmented.enabled

    implicitWidth: row.implicitWidth + 4
    implicitHeight: AppThemeContext.tapZone
    activeFocusOnTab: segmented.interactive
    opacity: segmented.interactive ? 1 : 0.5

    Accessible.role: Accessible.PageTabList
    Accessible.name: segmented.accessibleName
    Keys.onLeftPressed: if (segmented.interactive && segmented.selectedIndex > 0)
        segmented.changed(segmented.selectedIndex - 1)
    Keys.onRightPressed: if (segmented.interactive && segmented.selectedIndex < segmented.labels.length - 1)
        segmented.changed(segmented.selectedIndex + 1)

    Rectangle {
        anchors.fill: parent
        radius: 9.15
        color: AppThemeContext.colors.surfaceContainerLowest
    }

    HalcyFocusRing {
        objectName: "focusRing"
        visible: segmented.activeFocus && segmented.interactive && HalcyFocusHighlight.keyboard
        x: -5
        y: -5
        width: segmented.width + 10
        height: segmented.height + 10
    }

    Row {
        id: row
        x: 2
        y: 2
        height: parent.height - 4

        Repeater {
            model: segmented.labels

            Rectangle {
                required property string modelData
                required property int index
                readonly property bool selected: index === segmented.selectedIndex

                objectName: "segment" + index
                width: Math.max(64, title.implicitWidth + 24)
                height: row.height
                radius: 9.15 - 2
                color: selected ? AppThemeContext.selected(AppThemeContext.colors.surfaceContainerLowest) : "transparent"
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.checked: selected
                Accessible.selected: selected
                Accessible.selectable: true
                // A tab's role offers no press action of its own: the handler adds it.
                Accessible.onPressAction: if (segmented.interactive)
                    segmented.changed(index)

                Text {
                    id: title
                    anchors.centerIn: parent
                    text: modelData
                    textFormat: Text.PlainText
                    color: selected ? AppThemeContext.textTheme.labelLarge.color : AppThemeContext.textMuted.labelLarge.color
                    font.family: AppThemeContext.textTheme.labelLarge.font.family
                    font.pixelSize: AppThemeContext.textTheme.labelLarge.font.pixelSize
                    font.weight: selected ? Font.DemiBold : Font.Medium
                }

                TapHandler {
                    enabled: segmented.interactive
                    onTapped: segmented.changed(index)
                }
            }
        }
    }
}
