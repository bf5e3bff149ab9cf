import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The appearance page: theme, control style and density, applied at once on this device.
SettingsBody {
    id: page

    objectName: "appearanceContent"

    DeviceSettingsModel {
        id: settings
    }

    SettingsGroup {
        label: LocaleScope.texts.profileAppearanceMode
        Repeater {
            model: settings.themeModes
            delegate: ChoiceTile {
                required property var modelData
                objectName: "themeMode-" + modelData.value
                label: modelData.label
                description: modelData.description
                glyph: modelData.glyph
                selected: settings.themeMode === modelData.value
                onSelect: () => settings.chooseThemeMode(modelData.value)
            }
        }
    }
    SettingsGroup {
        label: LocaleScope.texts.profileGlassTitle
        Repeater {
            model: settings.glassModes
            delegate: ChoiceTile {
                required property var modelData
                objectName: "glass-" + modelData.value
                label: modelData.label
                description: modelData.description
                glyph: modelData.glyph
                selected: settings.glass === modelData.value
                onSelect: () => settings.chooseGlass(modelData.value)
            }
        }
    }
    SettingsGroup {
        label: LocaleScope.texts.profileDensityTitle
        Repeater {
            model: settings.densities
            delegate: ChoiceTile {
                required property var modelData
                objectName: "density-" + modelData.value
                label: modelData.label
                description: modelData.description
                glyph: modelData.glyph
                selected: settings.density === modelData.value
                onSelect: () => settings.chooseDensity(modelData.value)
            }
        }
    }
}
