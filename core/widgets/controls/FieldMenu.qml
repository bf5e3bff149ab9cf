import QtQuick
import Lyrette.Core

// Our own paste menu for a text field (the desktop has no system menu to borrow): one item that
// pastes the clipboard's text. Escape closes it. A focus scope, so that its item's focus never
// takes the field's focus from the input while the menu is closed.
FocusScope {
    id: menu

    property Item field: null
    readonly property bool shown: menu.field !== null
    signal hidden

    function open(target) {
        menu.field = target;
        const origin = target.mapToItem(null, 0, target.height);
        panel.x = origin.x;
        panel.y = origin.y + 4;
        panel.parent = target.Window.contentItem;
        // The menu takes the focus; the field's selection (what a paste replaces) stays.
        target.input.persistentSelection = true;
        panel.forceActiveFocus();
    }

    function close() {
        if (!menu.field)
            return;
        const owner = menu.field;
        menu.field = null;
        panel.parent = menu;
        owner.forceActiveFocus();
        owner.input.persistentSelection = false;
        menu.hidden();
    }

    Rectangle {
        id: panel
        objectName: "fieldMenu"
        visible: menu.shown
        z: 1000
        width: items.implicitWidth + 8
        height: items.implicitHeight + 8
        radius: 12
        color: AppThemeContext.colors.surfaceContainerHigh
        border.width: 1
        border.color: AppThemeContext.colors.outline
        Accessible.role: Accessible.PopupMenu
        Keys.onEscapePressed: menu.close()

        Column {
            id: items
            x: 4
            y: 4

            Repeater {
                model: ["paste"]

                TappableArea {
                    required property string modelData
                    objectName: "menu_" + modelData
                    radius: 8
                    focus: index === 0
                    required property int index
                    accessibleName: label.text
                    action: function () {
                        menu.field.paste();
                        menu.close();
                    }

                    Item {
                        width: Math.max(140, label.implicitWidth + 24)
                        height: 36

                        Text {
                            id: label
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: LocaleScope.texts.commonPasteFromClipboard
                            textFormat: Text.PlainText
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                }
            }
        }

        // Keeps taps on the panel itself from closing it.
        TapHandler {
        }
    }
}
