import QtQuick
import Lyrette.Core

// The floating pill-shaped search field: the magnifier (with the search command's key hint),
// the text line, an optional trailing view, and below a hairline the chips of the terms the
// search understood. Taps on chips and on the trailing view keep the field's focus; a tap on
// the pill's empty area focuses the field; the search action on the keyboard only lets go of
// the focus (the search runs as the text changes).
FocusScope {
    id: pill

    property string text
    property string placeholder
    // Called with the text on every change.
    property var changed: null
    property Component trailing
    property string command
    // The chips: a model and the delegate that builds one chip per entry.
    property var chipModel
    property Component chipDelegate: null

    // The field that edits the text. A pill with editorOnDemand makes it on its first focus or
    // click (or once it has text to show) and until then shows a stand-in with the same look
    // that a screen reader and Tab meet as the editor; the field is null until then.
    property bool editorOnDemand: false
    readonly property Item field: editorSlot.item
    property bool editorWanted: false
    // Placed in the title strip, the pill takes its own pointers from the window's drag region.
    readonly property bool titleStripControl: true
    readonly property bool hasChips: chipsArea.item !== null && chipsArea.item.count > 0
    readonly property real zone: AppThemeContext.tapZone
    readonly property real rowHeight: pill.zone - 2
    readonly property real inset: (pill.zone - 32) / 2
    // What the pill takes beside its text: the search glyph's lead and the trailing view.
    readonly property real sideWidth: lead.width + trailingBox.width

    // Lets go of the keyboard: to the main control of the page (its first row, say), where
    // typing still reaches a control; it only drops it where no page names one.
    function releaseFocus() {
        if (KeyboardFocus.leaveField(pill))
            return;
        if (pill.field)
            pill.field.focus = false;
        pill.focus = false;
    }

    implicitWidth: 480
    implicitHeight: surface.height
    Accessible.role: Accessible.Grouping
    Accessible.name: pill.placeholder

    // Focuses the field, making it first if needed.
    function focusEditor(reason) {
        pill.editorWanted = true;
        pill.field.input.forceActiveFocus(reason);
    }

    onTextChanged: {
        if (pill.text !== "")
            pill.editorWanted = true;
        if (pill.field && pill.field.text !== pill.text)
            pill.field.text = pill.text;
    }
    Component.onCompleted: if (pill.text !== "")
        pill.editorWanted = true

    FloatingSurface {
        id: surface
        width: pill.width
        height: line.height + chipsArea.height + 2
        radius: pill.zone / 2

        // A tap that no inner control takes focuses the field.
        MouseArea {
            objectName: "pillGround"
            anchors.fill: parent
            onClicked: pill.focusEditor(Qt.MouseFocusReason)
        }

        // Laid out by bindings, not positioners, so the pill has its height as soon as it is
        // made; anchors mirror the line in right-to-left languages as a Row would. The line and
        // the chips stand on the surface itself, 1 px inside its contour.
        Item {
            id: line
            y: 1
            width: parent.width
            height: Math.max(pill.rowHeight, editorSlot.height)

            Item {
                id: lead
                anchors.left: parent.left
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

            Item {
                id: editorBox
                anchors.left: lead.right
                anchors.right: trailingBox.left
                height: parent.height

                // Until the field is made: its hint, and the place Tab and a screen reader
                // meet it; focused, it makes the field and hands it the focus, so no key
                // typed after the focus came is lost.
                Item {
                    objectName: "searchFieldStandIn"
                    visible: editorSlot.item === null
                    anchors.fill: parent
                    activeFocusOnTab: true
                    onActiveFocusChanged: if (activeFocus)
                        pill.focusEditor(Qt.TabFocusReason)
                    Accessible.role: Accessible.EditableText
                    Accessible.name: pill.placeholder
                    Accessible.focusable: true
                    Accessible.ignored: !visible

                    Text {
                        id: standInHint
                        objectName: "standInHint"
                        // Shrinks as the field's own hint does, so both read the same.
                        readonly property var fit: TextFit.fit(pill.placeholder, AppThemeContext.textTheme.bodyMedium.font, width, 1, AppThemeContext.textTheme.bodyMedium.font.pixelSize, AppThemeContext.textTheme.labelSmall.font.pixelSize)
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: pill.placeholder
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: standInHint.fit.font
                        color: AppThemeContext.textTertiary.bodyMedium.color
                        Accessible.ignored: true
                    }
                }

                Loader {
                    id: editorSlot
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    focus: true
                    active: !pill.editorOnDemand || pill.editorWanted
                    sourceComponent: AppTextField {
                        id: field
                        objectName: "searchField"
                        focus: true
                        bare: true
                        hint: pill.placeholder
                        text: pill.text
                        onTextChanged: if (pill.text !== field.text)
                            pill.text = field.text
                        onTextEdited: text => {
                            if (typeof pill.changed === "function")
                                pill.changed(text);
                        }
                        // The search runs on change: the keyboard's search action only lets go.
                        submitted: function () {
                            pill.releaseFocus();
                        }
                    }
                }
            }

            Item {
                id: trailingBox
                objectName: "trailingBox"
                anchors.right: parent.right
                width: trailingLoader.item ? trailingLoader.item.implicitWidth : 0
                height: parent.height
                clip: true

                Behavior on width  {
                    NumberAnimation {
                        duration: Motion.reduced ? 0 : 200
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
            y: line.y + line.height
            width: parent.width
            active: pill.chipDelegate !== null
            sourceComponent: chipsCrossfade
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
                        objectName: "chipFlow"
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
                                duration: Motion.reduced ? 0 : 200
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
