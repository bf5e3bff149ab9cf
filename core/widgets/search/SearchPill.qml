import QtQuick
import Lyrette.Core

// The floating pill-shaped search field: the magnifier (with the search command's key hint),
// the text line, an optional trailing view, and below a hairline the chips of the terms the
// search understood. Taps on chips and on the trailing view keep the field's focus; a tap on
// the pill's empty area focuses the field; the search action on the keyboard only lets go of
// the focus (the search runs as the text changes).
FocusScope {
    id: pill

    property alias text: field.text
    property string placeholder
    // Called with the text on every change.
    property var changed: null
    property Component trailing
    property string command
    // The chips: a model and the delegate that builds one chip per entry.
    property var chipModel
    property Component chipDelegate: null

    readonly property alias field: field
    // Placed in the title strip, the pill takes its own pointers from the window's drag region.
    readonly property bool titleStripControl: true
    readonly property bool hasChips: chipsArea.item !== null && chipsArea.item.count > 0
    readonly property real zone: AppThemeContext.tapZone
    readonly property real rowHeight: pill.zone - 2
    readonly property real inset: (pill.zone - 32) / 2

    implicitWidth: 480
    implicitHeight: surface.height
    Accessible.role: Accessible.Grouping
    Accessible.name: pill.placeholder

    FloatingSurface {
        id: surface
        width: pill.width
        height: column.implicitHeight + 2
        radius: pill.zone / 2

        // A tap that no inner control takes focuses the field.
        MouseArea {
            objectName: "pillGround"
            anchors.fill: parent
            onClicked: field.forceActiveFocus(Qt.MouseFocusReason)
        }

        Column {
            id: column
            y: 1
            width: parent.width

            Row {
                id: line
                width: parent.width
                height: Math.max(pill.rowHeight, field.implicitHeight)

                Item {
                    width: pill.zone / 2 - 1 - 8 + 16 + 12
                    height: parent.height

                    KeyHintGlyph {
                        x: pill.zone / 2 - 1 - 8
                        anchors.verticalCenter: parent.verticalCenter
                        command: pill.command

                        IconGlyph {
                            name: "search"
                            size: 16
                            color: AppThemeContext.colors.onSurfaceVariant
                        }
                    }
                }

                AppTextField {
                    id: field
                    objectName: "searchField"
                    width: line.width - x - trailingBox.width
                    anchors.verticalCenter: parent.verticalCenter
                    focus: true
                    bare: true
                    hint: pill.placeholder
                    onTextEdited: text => {
                        if (typeof pill.changed === "function")
                            pill.changed(text);
                    }
                    // The search runs on change: the keyboard's search action only lets go.
                    submitted: function () {
                        field.focus = false;
                        pill.focus = false;
                    }
                }

                Item {
                    id: trailingBox
                    width: trailingLoader.item ? trailingLoader.item.implicitWidth : 0
                    height: parent.height
                    clip: true

                    Behavior on width  {
                        NumberAnimation {
                            duration: 200
                            easing.type: Easing.OutCubic
                        }
                    }

                    Loader {
                        id: trailingLoader
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: pill.trailing
                    }
                }
            }

            // Only a pill given chips builds their block.
            Loader {
                id: chipsArea
                width: parent.width
                active: pill.chipDelegate !== null
                sourceComponent: chipsCrossfade
            }
        }
    }

    Component {
        id: chipsCrossfade

        StateCrossfade {
            readonly property int count: chips.count
            width: chipsArea.width
            stateKey: pill.hasChips
            sizeDuration: 200
            content: pill.hasChips ? chipsBlock : null

            // Builds the chips once, whatever block shows them.
            Instantiator {
                id: chips
                property var built: []
                model: pill.chipModel
                delegate: pill.chipDelegate
                onObjectAdded: (index, object) => {
                    const list = chips.built.slice();
                    list.splice(index, 0, object);
                    chips.built = list;
                }
                onObjectRemoved: (index, object) => {
                    const list = chips.built.slice();
                    list.splice(list.indexOf(object), 1);
                    chips.built = list;
                }
            }

            Component {
                id: chipsBlock

                Column {
                    width: surface.width

                    Hairline {
                        x: pill.inset - 1
                        width: parent.width - 2 * x
                    }

                    Item {
                        width: 1
                        height: pill.inset - 1
                    }

                    Flow {
                        id: flow
                        x: pill.inset - 1
                        width: parent.width - 2 * x
                        spacing: 8
                        bottomPadding: pill.inset - 1

                        // A chip that is not the only one fades in when it first appears.
                        add: Transition {
                            enabled: chips.count > 1
                            NumberAnimation {
                                property: "opacity"
                                from: 0
                                to: 1
                                duration: 200
                                easing.type: Easing.OutCubic
                            }
                        }

                        children: chips.built
                    }
                }
            }
        }
    }
}
