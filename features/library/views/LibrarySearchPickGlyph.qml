import QtQuick
import Lyrette.Core

// A pick's leading glyph: the person's avatar, the vibe's glyph, or the role's glyph.
Item {
    id: glyph

    property var pick: ({})
    property bool inRow: false
    property color ground: AppThemeContext.colors.onSurfaceVariant

    implicitWidth: glyph.inRow ? UserAvatarSize.Compact : 16
    implicitHeight: implicitWidth

    UserAvatar {
        visible: glyph.pick.kind === "sender" || (glyph.inRow && glyph.pick.kind !== "vibe")
        anchors.centerIn: parent
        size: glyph.inRow ? UserAvatarSize.Compact : UserAvatarSize.Inline
        name: glyph.pick.kind === "sender" ? (glyph.pick.personName || glyph.pick.title || "") : ""
        image: glyph.pick.kind === "sender" ? (glyph.pick.avatarUrl || "") : ""
        glyph: glyph.pick.kind === "sender" ? "" : (glyph.pick.glyph || "")
    }
    IconGlyph {
        visible: !glyph.inRow && (glyph.pick.kind === "artist" || glyph.pick.kind === "status")
        anchors.centerIn: parent
        name: glyph.pick.glyph || ""
        size: 16
        color: AppThemeContext.colors.onSurfaceVariant
    }
    VibeIcon {
        visible: glyph.pick.kind === "vibe"
        anchors.centerIn: parent
        vibe: glyph.pick.vibe || "joy"
        size: glyph.inRow ? 20 : 16
        width: size
        height: size
        color: glyph.ground
    }
}
