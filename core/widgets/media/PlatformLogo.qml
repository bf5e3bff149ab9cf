import QtQuick
import Lyrette.Core

// A platform's round, brand-tinted logo: 32 by 32, the logo picture (through the image
// loader) in its middle, a placeholder glyph until it arrives or when it fails.
// `platform` has an id and a logoUrl.
Item {
    id: logo

    property var platform: ({})

    readonly property color _brand: MediaOpening.brandColorOf(logo.platform.id || "")
    readonly property color _lowest: AppThemeContext.colors.surfaceContainerLowest.a > 0 ? AppThemeContext.colors.surfaceContainerLowest : AppThemeContext.colors.surface
    readonly property color _ground: MediaOpening.tintOf(logo._brand, logo._lowest)

    implicitWidth: 32
    implicitHeight: 32
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: logo._ground
        border.width: 1
        border.color: AppThemeContext.wash(logo._brand, logo._ground)
    }

    HeldImage {
        objectName: "platformLogoImage"
        anchors.centerIn: parent
        side: 20.48
        url: logo.platform.logoUrl || ""
        fit: Image.PreserveAspectFit
        radius: 4
        placeholder: Component {
            IconGlyph {
                name: "music_note"
                size: 20.48
                color: AppThemeContext.ink.third
            }
        }
    }
}
