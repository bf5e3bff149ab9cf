import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The Music service page: where tracks open and where covers come from.
SettingsBody {
    id: page

    objectName: "platformPickerContent"

    PlatformPickerModel {
        id: picker
        onFailed: text => ToasterScope.showErrorToast(text)
    }

    Column {
        spacing: 0

        InkSegmented {
            width: parent.width
            labels: [LocaleScope.texts.profilePlatformAxisListening, LocaleScope.texts.profilePlatformAxisCovers]
            selectedIndex: picker.axis
            onChanged: index => picker.axis = index
            visible: picker.loadState === 2
        }
        Item {
            width: 1
            height: 12
            visible: picker.loadState === 2
        }
        StateCrossfade {
            width: parent.width
            visible: picker.loadState === 2
            stateKey: picker.axis
            content: Component {
                Text {
                    text: picker.axis === 0 ? LocaleScope.texts.profilePlatformAxisListeningHint : LocaleScope.texts.profilePlatformAxisCoversHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppThemeContext.textMuted.bodyMedium.font
                    color: AppThemeContext.textMuted.bodyMedium.color
                }
            }
        }
        Item {
            width: 1
            height: 16
            visible: picker.loadState === 2
        }
        LoadingState {
            visible: picker.loadState === 0
            width: parent.width
            height: visible ? implicitHeight + 64 : 0
        }
        ErrorState {
            visible: picker.loadState === 1
            width: parent.width
            height: visible ? implicitHeight : 0
            message: LocaleScope.texts.commonPlatformsLoadFailed
            retry: () => picker.load()
        }
        PlatformTiles {
            width: parent.width
            visible: picker.loadState === 2
            platforms: picker.platforms
            onSelect: platform => picker.pick(platform.id)
            suffix: Component {
                IconGlyph {
                    visible: parent && parent.platform && parent.platform.id === picker.selectedId
                    name: "check"
                    color: AppThemeContext.colors.primary
                }
            }
        }
    }
}
