import QtQuick
import Lyrette.Core

// The one round avatar: a person's picture, or the first letter of their name while there is
// no picture (or it fails), or a glyph for what is not a known person. Person mode takes
// `name` (its initial) or an explicit `initial`, and `image`, the picture's URL.
Item {
    id: avatar

    property string name
    property string initial: PersonDisplay.initial(avatar.name)
    property string image
    property int size: UserAvatarSize.Row
    property bool ringed: false
    // An icon name: glyph mode.
    property string glyph
    property bool outlined: false

    readonly property real diameter: avatar.size
    // The picture has loaded and shows (not the initial).
    readonly property bool pictureShown: !avatar._glyphMode && picture.status === 1
    readonly property bool _glyphMode: avatar.glyph.length > 0
    readonly property real _ring: avatar.ringed && !avatar._glyphMode ? 2 : 0

    implicitWidth: avatar.diameter + 2 * avatar._ring
    implicitHeight: implicitWidth

    Accessible.role: Accessible.Graphic
    Accessible.name: avatar.name
    Accessible.ignored: avatar.name.length === 0

    // The ring: a 2 px circle around the avatar, built only for a ringed one (a hidden ring
    // still costs the software renderer in a list).
    Loader {
        active: avatar._ring > 0
        anchors.fill: parent
        sourceComponent: Component {
            Rectangle {
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: AppThemeContext.colors.outlineVariant
            }
        }
    }

    Rectangle {
        id: disc
        objectName: "avatarDisc"
        x: avatar._ring
        y: avatar._ring
        width: avatar.diameter
        height: avatar.diameter
        radius: avatar.diameter / 2
        color: avatar._glyphMode ? (avatar.outlined ? "transparent" : AppThemeContext.colors.secondaryContainer) : AppThemeContext.colors.surfaceContainerHighest
        border.width: avatar._glyphMode && avatar.outlined ? 1 : 0
        border.color: AppThemeContext.colors.outlineVariant

        // Made only for a glyph: most avatars are people's.
        Loader {
            active: avatar._glyphMode
            anchors.centerIn: parent
            sourceComponent: IconGlyph {
                name: avatar.glyph
                size: avatar.diameter * 0.5
                color: AppThemeContext.colors.onSurfaceVariant
            }
        }

        Text {
            id: letter
            objectName: "avatarInitial"
            visible: !avatar._glyphMode && picture.status !== 1
            anchors.centerIn: parent
            text: avatar.initial
            textFormat: Text.PlainText
            color: AppThemeContext.colors.onSurfaceVariant
            font.family: AppThemeContext.textTheme.titleMedium.font.family
            font.weight: Font.DemiBold
            font.pixelSize: avatar.diameter * 0.36
        }

        RoundSlotImage {
            id: picture
            objectName: "avatarPicture"
            anchors.fill: parent
            url: avatar._glyphMode ? "" : avatar.image
            side: avatar.diameter
            radius: avatar.diameter / 2
            visible: status === 1
        }
    }
}
