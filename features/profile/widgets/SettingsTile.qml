import QtQuick
import Lyrette.Core

// One row of a settings group: an optional leading view, the title block, an optional trailing
// view, the selected mark, hover and press ink, and keyboard activation with a visible focus ring.
FocusScope {
    id: tile

    property Component leading: null
    property Component trailing: null
    property string title
    property var titleStyle: null
    property string subtitle
    property var subtitleStyle: null
    // Replaces the title text (a titled value).
    property Component titleView: null
    // Replaces the subtitle text.
    property Component subtitleView: null
    property bool selected: false
    property var action: null
    property bool enabled: true
    property string accessibleName: tile.title
    property string accessibleDescription: tile.subtitle
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed
    readonly property bool active: tile.enabled && typeof tile.action === "function"

    function activate() {
        if (tile.active)
            tile.action();
    }

    implicitHeight: Math.max(AppThemeContext.tapZone + 8, row.implicitHeight + 16)
    activeFocusOnTab: tile.active

    // The focus a click gave shows no ring: the ring is the keyboard's, and comes back with the
    // next key or when the focus comes back from elsewhere.
    property bool _clickFocused: false
    readonly property bool focusShown: tile.activeFocus && !tile._clickFocused
    onActiveFocusChanged: if (!tile.activeFocus)
        tile._clickFocused = false
    Keys.onPressed: event => {
        tile._clickFocused = false;
        event.accepted = false;
    }

    Accessible.role: tile.active ? Accessible.Button : Accessible.ListItem
    Accessible.name: tile.accessibleName
    Accessible.description: tile.accessibleDescription
    Accessible.selected: tile.selected
    Accessible.selectable: true
    // The role offers the press action; a handler would list it a second time.
    function accessiblePressAction() {
        tile.activate();
    }
    Keys.onReturnPressed: tile.activate()
    Keys.onEnterPressed: tile.activate()
    Keys.onSpacePressed: tile.activate()

    Rectangle {
        anchors.fill: parent
        objectName: "tileGround"
        // The tile group's attention: the selection wash over the group's ground, the higher
        // container while hovered, pressed or focused (the plain ink would vanish on the group).
        color: tile.selected ? AppThemeContext.selected(AppThemeContext.colors.surfaceContainer) : (tile.active && (tap.pressed || hover.hovered || tile.focusShown)) ? AppThemeContext.colors.surfaceContainerHigh : "transparent"
        border.width: tile.focusShown ? 2 : 0
        border.color: AppThemeContext.colors.primary
        radius: 12
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16

        Loader {
            id: lead
            sourceComponent: tile.leading
            active: tile.leading !== null
            visible: active
            anchors.verticalCenter: parent.verticalCenter
        }

        Column {
            id: texts
            width: row.width - (lead.visible ? lead.width + row.spacing : 0) - (trail.visible ? trail.width + row.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Loader {
                width: parent.width
                sourceComponent: tile.titleView !== null ? tile.titleView : plainTitle
            }
            Loader {
                width: parent.width
                active: tile.subtitleView !== null || tile.subtitle !== ""
                visible: active
                sourceComponent: tile.subtitleView !== null ? tile.subtitleView : plainSubtitle
            }
        }

        Loader {
            id: trail
            sourceComponent: tile.trailing
            active: tile.trailing !== null
            visible: active
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Component {
        id: plainTitle
        Text {
            text: tile.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: tile.titleStyle ? tile.titleStyle.font : AppThemeContext.textTheme.bodyLarge.font
            color: tile.titleStyle ? tile.titleStyle.color : AppThemeContext.colors.onSurface
        }
    }
    Component {
        id: plainSubtitle
        Text {
            text: tile.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: tile.subtitleStyle ? tile.subtitleStyle.font : AppThemeContext.textMuted.bodyMedium.font
            color: tile.subtitleStyle ? tile.subtitleStyle.color : AppThemeContext.textMuted.bodyMedium.color
        }
    }

    HoverHandler {
        id: hover
        enabled: tile.active
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        enabled: tile.active
        onTapped: {
            tile._clickFocused = true;
            tile.forceActiveFocus(Qt.MouseFocusReason);
            tile.activate();
        }
    }
}
