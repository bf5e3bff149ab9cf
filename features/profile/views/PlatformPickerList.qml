import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The streaming platforms as tiles, the chosen one ticked; with its axes, where tracks open and
// where covers come from, else where tracks open alone. `selected` follows a pick saved as the
// primary platform.
Column {
    id: list

    property bool showAxes: true
    // Given where no profile scope lies above (a sheet).
    property ProfileStateController profile: null

    signal selected(var platform)

    // Platforms shown without a server (the gallery).
    function showSample(platforms) {
        picker.showSample(platforms);
    }

    spacing: 0

    PlatformPickerModel {
        id: picker
        objectName: "platformPickerModel"
        profile: list.profile
        onFailed: text => ToasterScope.showErrorToast(text)
        onSaved: id => list.selected(picker.recordOf(id))
    }

    readonly property bool ready: picker.loadState === 2

    // The axes only where the list shows them, and each state block only while it shows.
    Loader {
        width: parent.width
        active: list.showAxes
        visible: active && list.ready
        sourceComponent: Component {
            Column {
                spacing: 0

                InkSegmented {
                    width: parent.width
                    labels: [LocaleScope.texts.profilePlatformAxisListening, LocaleScope.texts.profilePlatformAxisCovers]
                    accessibleName: LocaleScope.texts.profileDefaultMusicApp
                    selectedIndex: picker.axis
                    onChanged: index => picker.axis = index
                }
                Item {
                    width: 1
                    height: 12
                }
                StateCrossfade {
                    width: parent.width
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
                }
            }
        }
    }
    Loader {
        width: parent.width
        active: picker.loadState === 0
        visible: active
        sourceComponent: Component {
            LoadingState {
                height: implicitHeight + 64
            }
        }
    }
    Loader {
        width: parent.width
        active: picker.loadState === 1
        visible: active
        sourceComponent: Component {
            ErrorState {
                message: LocaleScope.texts.commonPlatformsLoadFailed
                retry: () => picker.load()
            }
        }
    }
    PlatformTiles {
        width: parent.width
        visible: list.ready
        platforms: picker.platforms
        onSelect: platform => picker.pick(platform.id)
        checkedOf: platform => platform.id === picker.selectedId
    }
}
