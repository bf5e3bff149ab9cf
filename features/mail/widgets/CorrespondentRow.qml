import QtQuick
import Lyrette.Core

// A friend's row of the mail list: the shared row with the friend's news, inside the departing
// row that fades it out and collapses it while the friend leaves the list. Its menu entries
// (send a track, pin, report, block) come from the screen's state each time they are asked
// for: the menu key or Shift+F10 on the focused row, or a secondary click, shows them as a strip
// of buttons at the row's end, which the keyboard and assistive technology reach; Escape hides
// it again.
DepartingRow {
    id: entry

    required property string rowId
    required property string title
    required property string subtitle
    required property string eventGlyph
    required property bool eventAccent
    required property string time
    required property bool pinned
    required property bool selected
    required property bool emphasized
    required property bool departing
    required property bool newDot
    required property int badgeCount
    required property string badgeReaction
    required property string accessibleValue
    required property string avatarUrl
    // The page's MailScreenState.
    property var screen: null
    property var actions: []
    readonly property bool actionsOpen: entry.actions.length > 0

    function openActions() {
        if (entry.screen)
            entry.actions = entry.screen.actionsOf(entry.rowId);
    }
    // Runs an entry from the row itself: the strip's buttons go as soon as it closes.
    function runAction(index) {
        const id = entry.rowId;
        const screen = entry.screen;
        entry.actions = [];
        row.forceActiveFocus(Qt.OtherFocusReason);
        screen.runAction(id, index);
    }
    function closeActions() {
        entry.actions = [];
        row.forceActiveFocus(Qt.OtherFocusReason);
    }

    objectName: "mailRow-" + entry.rowId
    // Kept aside by the list for reuse: not drawn, and not read out.
    property bool pooled: false

    // A delegate taken for another person never keeps the last one's entries.
    onRowIdChanged: entry.actions = []
    ListView.onPooled: {
        entry.actions = [];
        entry.pooled = true;
    }
    ListView.onReused: entry.pooled = false
    width: ListView.view ? ListView.view.width : implicitWidth
    departing: entry.departing

    Item {
        width: entry.width
        height: row.height

        MailListRow {
            id: row
            objectName: "mailRowButton"
            Accessible.ignored: entry.pooled
            width: Math.min(664, parent.width - 16)
            anchors.horizontalCenter: parent.horizontalCenter
            title: entry.title
            subtitle: entry.subtitle
            eventGlyph: entry.eventGlyph
            eventAccent: entry.eventAccent
            time: entry.time
            pinned: entry.pinned
            selected: entry.selected
            emphasized: entry.emphasized
            badgeCount: entry.badgeCount
            badgeReaction: entry.badgeReaction
            value: entry.accessibleValue
            newDot: entry.newDot
            avatarUrl: entry.avatarUrl
            action: entry.screen ? function () {
                entry.screen.open(entry.rowId);
            } : null
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    entry.openActions();
                    if (strip.item)
                        strip.item.forceActiveFocus(Qt.TabFocusReason);
                    event.accepted = true;
                }
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: entry.openActions()
            }

            // The row's menu entries, built only while asked for.
            Loader {
                id: strip
                active: entry.actionsOpen
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: FocusScope {
                    objectName: "rowActions"
                    width: buttons.width + 8
                    height: buttons.height + 8
                    Accessible.role: Accessible.Grouping
                    Accessible.name: entry.title
                    Keys.onEscapePressed: entry.closeActions()

                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: AppThemeContext.colors.surfaceContainerHigh
                    }

                    Row {
                        id: buttons
                        anchors.centerIn: parent
                        spacing: 4

                        Repeater {
                            model: entry.actions

                            GlyphButton {
                                required property var modelData
                                required property int index
                                objectName: "rowAction-" + modelData.glyph
                                icon: modelData.glyph
                                tooltip: modelData.label
                                variant: "ghost"
                                focus: index === 0
                                Keys.onEscapePressed: entry.closeActions()
                                action: function () {
                                    entry.runAction(index);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
